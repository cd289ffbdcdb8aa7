/*
 * Lets the user choose how often the CD player looks at the drive. A choice goes into the shared
 * AppSettings at once; OK writes it to the stored settings, while Cancel loads the stored settings
 * again to undo it.
 */
#include "disc/CDSetup.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/Settings.h"

namespace tvp {
namespace {

struct Choice {
  int value;
  const char* caption;
};
// In three columns of three, three and two.
constexpr Choice kChoices[] = {{100, "100"}, {150, "150"}, {200, "200"},  {250, "250"},
                               {300, "300"}, {500, "500"}, {1000, "1000"}, {0, "Do Not Check"}};

}  // namespace

CDSetupWindow::CDSetupWindow() : rt::Window(QStringLiteral("CDSetup")) {
  setWindowTitle(QStringLiteral("CD Player Preferences"));
  setFixedDesignSize(200, 84);
  auto* group = new QGroupBox(QStringLiteral("Check CD Status Every n 100ths of a Second"), this);
  group->setObjectName(QStringLiteral("Interval"));
  place(group, 4, 4, 192, 56);
  int i = 0;
  for (const Choice& c : kChoices) {
    auto* radio = new QRadioButton(QLatin1String(c.caption), this);
    radio->setObjectName(QStringLiteral("Timer%1").arg(c.value));
    // Set before the signal is connected, so opening the window writes nothing. A setting that
    // matches no choice leaves all buttons off and stays unless the user picks one.
    radio->setChecked(AppSettings.CDTimer == c.value);
    // Fills columns downwards: i = 4 (300) lands in column 1, row 1, at 72, 29.
    place(radio, 12 + (i / 3) * 60, 16 + (i % 3) * 13, 58, 10);
    connect(radio, &QRadioButton::toggled, this, [value = c.value](bool on) {
      // The button being switched off signals too; only the one switched on may write.
      if (on) AppSettings.CDTimer = value;
    });
    ++i;
  }
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  place(ok, 100, 66, 45, 14);
  connect(ok, &QPushButton::clicked, this, [this] {
    SaveSettings({"CDTimer"});
    setResponse(rt::ResponseCompleted);
    accept();
  });
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  place(cancel, 150, 66, 45, 14);
  connect(cancel, &QPushButton::clicked, this, [this] {
    LoadSettings();
    reject();
  });
  keepPosition();
}

void CDSetup() { rt::openWindow<CDSetupWindow>(rt::Invocation::Called); }

}  // namespace tvp

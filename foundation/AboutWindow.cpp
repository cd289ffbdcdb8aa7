/*
 * Builds a fixed-size dialog whose constructor creates its controls and places them by hand at
 * design coordinates, with no layout to move them. Clicks lead out through connected handlers: the
 * picture to the compile information, the two link buttons to rt::openLink, and the return button
 * to QDialog::accept, which closes the box. AboutWindow is the entry point and passes the
 * invocation mode on to rt::openWindow.
 */
#include "foundation/AboutWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "foundation/CompileDate.h"
#include "foundation/Main.h"
#include "foundation/ProgramPicture.h"
#include "runtime/devices/DesktopOpen.h"
#include "runtime/values/Picture.h"

namespace tvp {
namespace {

// The click region over the product picture: it takes the click and shows nothing of its own.
class PictureRegion : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  // QAbstractButton leaves paintEvent pure virtual, so even a button that draws nothing must
  // override it.
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

AboutBox::AboutBox() : Window(QStringLiteral("AboutWindow")) {
  setWindowTitle(QStringLiteral("About"));
  setWindowIcon(ProgramPicture(QStringLiteral("RIZUVI.ICO")));
  setFixedDesignSize(215, 191);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(ProgramPicture(QStringLiteral("tvp2000a.gif")));
  place(picture, 8, 6, 199, 80);
  // Created after the picture and given the same rectangle: later siblings stack on top, so the
  // region gets the click, not the label.
  auto* region = new PictureRegion(this);
  region->setObjectName(QStringLiteral("PictureRegion"));
  place(region, 8, 6, 199, 80);
  connect(region, &QAbstractButton::clicked, this, [] { CompileDate(); });

  auto* version = new QLabel(rt::formatPicture(VersionText, QStringLiteral("@s50")), this);
  version->setObjectName(QStringLiteral("VersionText"));
  version->setAlignment(Qt::AlignCenter);
  place(version, 8, 90, 199, 10);

  auto* address = new QLabel(QStringLiteral("Address correspondence to:\n"
                                            "Tunavist Pro Software\n"
                                            "P.O. Box 1959\n"
                                            "Anytown, ST 00000"),
                             this);
  address->setAlignment(Qt::AlignCenter);
  place(address, 8, 104, 199, 36);

  // The click handler copies url because the reference is to a temporary that is gone once this
  // call returns.
  auto link = [this](const char* name, const QString& caption, const QUrl& url, int y) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    // Otherwise a focused link would take Enter from the default button.
    b->setAutoDefault(false);
    place(b, 40, y, 135, 12);
    // A link that does not open leaves the box as it is; there is nothing the user could do about it here.
    connect(b, &QPushButton::clicked, this, [url] { rt::openLink(url); });
  };
  link("Email", MakerEmail, QUrl(QStringLiteral("mailto:") + MakerEmail), 142);
  // The e-mail button ends at 142 + 12 = 154, so 155 leaves one unit between them.
  link("HomePage", MakerHomePage, QUrl(MakerHomePage), 155);

  auto* back = new QPushButton(QStringLiteral("&Return to Tunavist Pro"), this);
  back->setObjectName(QStringLiteral("Return"));
  back->setDefault(true);
  place(back, 57, 171, 100, 14);
  connect(back, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutWindow(rt::Invocation how) { rt::openWindow<AboutBox>(how); }

}  // namespace tvp

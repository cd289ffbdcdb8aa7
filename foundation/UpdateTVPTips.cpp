#include "foundation/UpdateTVPTips.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "foundation/ProgramPicture.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/values/Value.h"

namespace tvp {
namespace {

const QString TipKey = QStringLiteral("Tip");

}  // namespace

TipOfTheDay::TipOfTheDay() = default;

bool TipOfTheDay::open() {
  qint32 number = qint32(rt::Value(rt::Ini::get(SettingsSection, TipKey, DefaultTip, MainIniName)).toInt());
  number = number < TVPTips.records() ? number + 1 : 1;
  return show(number, true);
}

void TipOfTheDay::back() {
  const qint32 number = tip().ID;
  show(number == 1 ? qint32(TVPTips.records()) : number - 1, false);
}

void TipOfTheDay::next() {
  const qint32 number = tip().ID;
  show(number >= TVPTips.records() ? 1 : number + 1, true);
}

void TipOfTheDay::store() const {
  SaveSettings({"ShowTips"});
  rt::Ini::putNumber(SettingsSection, TipKey, tip().ID, MainIniName);
}

bool TipOfTheDay::show(qint32 number, bool forwards) {
  TVPTipsRecord found;
  found.ID = number;
  rt::Cursor cursor(TVPTips, TVPTipsRecord::KeyID);
  cursor.set(found);
  if (!(forwards ? cursor.next(found) : cursor.previous(found))) return false;
  TIP() = found;
  return true;
}

TipOfTheDayWindow::TipOfTheDayWindow() : Window(QStringLiteral("UpdateTVPTips")), found_(tips_.open()) {
  setHelpTopic(QStringLiteral("UpdateTVPTips"));
  setDesignSize(249, 137);
  setMinimumDesignSize(249, 137);

  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Box);
  place(panel, 4, 4, 241, 108);
  auto* bulb = new QLabel(this);
  bulb->setPixmap(ProgramPicture(QStringLiteral("bulb.gif")));
  place(bulb, 10, 10, 24, 24);
  auto* heading = new QLabel(QStringLiteral("Tunavist Pro Tip of the Day..."), this);
  heading->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
  place(heading, 40, 14, 0, 14);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("TIP:Tip"));
  text_->setReadOnly(true);
  place(text_, 40, 32, 199, 74);

  auto* showTips = new QCheckBox(QStringLiteral("Show tip at startup"), this);
  showTips->setObjectName(QStringLiteral("ShowTips"));
  place(bindings_.check(showTips, AppSettings.ShowTips), 6, 118, 90, 12);
  auto button = [this](const QString& caption, const char* name, int x) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    place(b, x, 117, 45, 14);
    return b;
  };
  QPushButton* back = button(QStringLiteral("&Back"), "Back", 100);
  QPushButton* next = button(QStringLiteral("&Next"), "Next", 149);
  QPushButton* close = button(QStringLiteral("Cl&ose"), "Close", 198);
  close->setIcon(ProgramPicture(QStringLiteral("close.ico")));
  next->setDefault(true);
  connect(back, &QPushButton::clicked, this, [this] {
    tips_.back();
    display();
  });
  connect(next, &QPushButton::clicked, this, [this] {
    tips_.next();
    display();
  });
  connect(close, &QPushButton::clicked, this, [this] {
    tips_.store();
    accept();
  });
  display();
  SaveControlLayout(layout_, this, 2);
}

void TipOfTheDayWindow::display() { text_->setPlainText(tips_.tip().Tip); }

void TipOfTheDayWindow::done(int result) {
  FreeControlLayout(layout_);
  Window::done(result);
}

void UpdateTVPTips(rt::Invocation how) {
  // Inserts, deletes and every request in tip-authoring mode are the tip editor's; this window only shows.
  if (AppSettings.DbgMode || rt::RequestCode() != rt::RequestChange) {
    rt::WindowProcedure procedure;
    return;
  }
  auto* window = new TipOfTheDayWindow;
  if (!window->found()) {
    delete window;
    return;
  }
  window->run(how);
  if (how == rt::Invocation::Called) delete window;
}

}  // namespace tvp

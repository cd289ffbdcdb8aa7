/*
 * Shows one tip at a time in a small window and remembers which one was on screen. TipOfTheDay
 * works out a tip number, and its show method reads that tip into the thread's TIP() buffer, from
 * which the window's display copies the text. Back and Next step and display again; Close stores
 * the number, which open reads the next time to go one further. The constructor reads the first
 * tip, so found() has to be checked before the window runs.
 */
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
  // With 40 tips, a stored 39 leads to tip 40 and a stored 40 back to tip 1.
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

void TipOfTheDay::store() {
  SaveSettings({"ShowTips"});
  rt::Ini::putNumber(SettingsSection, TipKey, TIP().ID, MainIniName);
}

// Reads into a local record and copies it to TIP() only on success, so a failed read leaves the
// buffer, and with it the text and the number to store, as they were.
bool TipOfTheDay::show(qint32 number, bool forwards) {
  TVPTipsRecord found;
  found.ID = number;
  rt::Cursor cursor(TVPTips, TVPTipsRecord::KeyID);
  cursor.set(found);
  if (!(forwards ? cursor.next(found) : cursor.previous(found))) return false;
  TIP() = found;
  return true;
}

TipWindowControls LayOutTipWindow(rt::Window& w, SettingBindings& bindings) {
  w.setHelpTopic(QStringLiteral("UpdateTVPTips"));
  w.setDesignSize(249, 137);
  w.setMinimumDesignSize(249, 137);

  auto* panel = new QFrame(&w);
  panel->setFrameShape(QFrame::Box);
  w.place(panel, 4, 4, 241, 108);
  auto* bulb = new QLabel(&w);
  bulb->setPixmap(ProgramPicture(QStringLiteral("bulb.gif")));
  w.place(bulb, 10, 10, 24, 24);
  auto* heading = new QLabel(QStringLiteral("Tunavist Pro Tip of the Day..."), &w);
  heading->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
  w.place(heading, 40, 14, 0, 14);

  TipWindowControls c{};
  c.text = new QPlainTextEdit(&w);
  c.text->setObjectName(QStringLiteral("TIP:Tip"));
  c.text->setReadOnly(true);
  w.place(c.text, 40, 32, 199, 74);
  c.showTips = new QCheckBox(QStringLiteral("Show tip at startup"), &w);
  c.showTips->setObjectName(QStringLiteral("ShowTips"));
  w.place(bindings.check(c.showTips, AppSettings.ShowTips), 6, 118, 90, 12);
  auto button = [&w](const QString& caption, const char* name, int x) {
    auto* b = new QPushButton(caption, &w);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    w.place(b, x, 117, 45, 14);
    return b;
  };
  c.ok = button(QStringLiteral("&Ok"), "OK", 149);
  c.ok->setIcon(ProgramPicture(QStringLiteral("OK.ICO")));
  // OK shares its place with Next, so only one of the two can be visible at a time.
  c.ok->hide();
  c.back = button(QStringLiteral("&Back"), "Back", 100);
  c.next = button(QStringLiteral("&Next"), "Next", 149);
  c.close = button(QStringLiteral("Cl&ose"), "Close", 198);
  c.close->setIcon(ProgramPicture(QStringLiteral("close.ico")));
  return c;
}

// The members are initialised in the order they are declared: found_ needs tips_, and controls_
// needs bindings_, so that order in the class must be kept.
TipOfTheDayWindow::TipOfTheDayWindow()
    : Window(QStringLiteral("UpdateTVPTips")), found_(tips_.open()), controls_(LayOutTipWindow(*this, bindings_)) {
  controls_.next->setDefault(true);
  connect(controls_.back, &QPushButton::clicked, this, [this] {
    tips_.back();
    display();
  });
  connect(controls_.next, &QPushButton::clicked, this, [this] {
    tips_.next();
    display();
  });
  connect(controls_.close, &QPushButton::clicked, this, [this] {
    // Of the three buttons only Close stores; stepping with Back or Next changes nothing but the
    // buffer.
    TipOfTheDay::store();
    accept();
  });
  display();
  SaveControlLayout(layout_, this, FormLayout);
}

void TipOfTheDayWindow::display() { controls_.text->setPlainText(tips_.tip().Tip); }

void TipOfTheDayWindow::done(int result) {
  FreeControlLayout(layout_);
  Window::done(result);
}

void ShowTipOfTheDay(rt::Invocation how) {
  auto* window = new TipOfTheDayWindow;
  if (!window->found()) {
    delete window;
    return;
  }
  window->run(how);
  // A called window has finished when run returns, so it can be deleted here; with any other
  // invocation this function leaves it alone.
  if (how == rt::Invocation::Called) delete window;
}

}  // namespace tvp

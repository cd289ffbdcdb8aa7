/*
 * Drives small Qt windows through the rt::test helpers and checks both what an action changes and
 * how an impossible one is refused. A test builds its widgets, shows the window and passes the
 * window and a name to a helper. A refusal arrives as a nonfatal test failure, which
 * EXPECT_NONFATAL_FAILURE catches and compares with part of its text; exactly one must come, so
 * reporting twice fails too. What is left behind, such as clicks, text, focus or an open popup, is
 * checked separately, since a helper could report a refusal and still have acted.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"

namespace {

// A window with a button "Press" that counts its clicks and an entry "Name" in front of it.
struct Form : QWidget {
  Form() {
    // The children have fixed places and no layout, so a test can move one without a layout
    // putting it back. Their creation order matters twice: a later sibling lies on top, so "Name"
    // can cover "Press", and Tab goes from "Name" to "After".
    setObjectName(QStringLiteral("Form"));
    resize(300, 200);
    press = new QPushButton(QStringLiteral("Press"), this);
    press->setObjectName(QStringLiteral("Press"));
    press->setGeometry(10, 10, 80, 24);
    QObject::connect(press, &QPushButton::clicked, [this] { ++clicks; });
    name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("Name"));
    name->setGeometry(10, 50, 150, 24);
    QObject::connect(name, &QLineEdit::editingFinished, [this] { finished << name->text(); });
    after = new QLineEdit(this);
    after->setObjectName(QStringLiteral("After"));
    after->setGeometry(10, 80, 150, 24);
  }
  // The entry loses the focus as the window goes, after the members its slot writes to are gone.
  ~Form() override { name->disconnect(); }
  QPushButton* press;
  QLineEdit* name;
  QLineEdit* after;
  int clicks = 0;
  QStringList finished;
};

TEST(UserInput, AButtonAUserCannotReachFailsTheTestAndIsNotPressed) {
  const struct {
    const char* what;
    const char* says;
    // Runs once the form is shown, so it spoils a button that was within reach a moment before.
    // Moved to x 280 in a window 300 wide, for instance, the button keeps only 20 of its 80 pixels
    // inside, and its middle, at 320, lies outside.
    std::function<void(Form&)> spoil;
  } cases[] = {
      {"hidden", "is hidden", [](Form& f) { f.press->hide(); }},
      {"window never shown", "is hidden", [](Form& f) { f.hide(); }},
      {"disabled", "is disabled", [](Form& f) { f.press->setEnabled(false); }},
      {"beyond the window's edge", "outside the visible area", [](Form& f) { f.press->move(280, 10); }},
      {"beyond its parent's edge", "outside the visible area",
       [](Form& f) {
         auto* box = new QWidget(&f);
         box->setGeometry(0, 120, 60, 60);
         // A child added to a window already shown stays hidden until it is shown itself.
         box->show();
         f.press->setParent(box);
         // The button now spans 40 to 120 in a box 60 wide, so its middle is cut off by the box
         // although the window still has room for it.
         f.press->move(40, 0);
         // setParent hides the widget; without this the case would report "is hidden" instead.
         f.press->show();
       }},
      {"covered by another control", "is covered by QLineEdit \"Name\"",
       [](Form& f) { f.name->setGeometry(0, 0, 200, 60); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case keeps one case's damage and clicks out of the next.
    Form form;
    form.show();
    c.spoil(form);
    EXPECT_NONFATAL_FAILURE(rt::test::click(&form, QStringLiteral("Press")), c.says);
    EXPECT_EQ(form.clicks, 0);
  }
  Form form;
  form.show();
  rt::test::click(&form, QStringLiteral("Press"));
  EXPECT_EQ(form.clicks, 1) << "the same button within reach is pressed once";
}

TEST(UserInput, AWindowBlockedByAModalWindowTakesNoClickNorKey) {
  Form form;
  form.show();
  bool tried = false;
  // Has to be set up before exec(), which does not return until the dialog closes. The checks
  // therefore run inside the dialog's own event loop, while it blocks the form.
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_NONFATAL_FAILURE(rt::test::click(&form, QStringLiteral("Press")), "blocked by the modal window");
    EXPECT_NONFATAL_FAILURE(rt::test::type(&form, QStringLiteral("Name"), QStringLiteral("x")),
                            "blocked by the modal window");
    tried = true;
    // Ends exec(); the test would otherwise wait in it.
    d->reject();
  });
  QDialog question;
  question.resize(100, 50);
  question.exec();
  EXPECT_TRUE(tried);
  EXPECT_EQ(form.clicks, 0);
  EXPECT_TRUE(form.name->text().isEmpty());
}

// A check box stretched by its layout takes clicks only on its box and text, where a user presses it.
TEST(UserInput, AStretchedCheckBoxIsPressedWhereItTakesClicks) {
  QWidget window;
  // Far wider than the box and its text need, so the middle of the widget, near x 300, is empty
  // space where a QCheckBox ignores a click.
  window.resize(600, 80);
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QCheckBox(QStringLiteral("Tick"));
  box->setObjectName(QStringLiteral("Tick"));
  layout->addWidget(box);
  window.show();
  rt::test::click(&window, QStringLiteral("Tick"));
  EXPECT_TRUE(box->isChecked());
}

TEST(UserInput, TypingReplacesTheTextAndEndsAsTheUserEndsIt) {
  {
    Form form;
    // Text already there tells replacing from appending, which would give "old textBlur" or
    // similar.
    form.name->setText(QStringLiteral("old text"));
    form.show();
    rt::test::type(&form, QStringLiteral("Name"), QStringLiteral("Blur"));
    EXPECT_EQ(form.name->text(), "Blur");
    EXPECT_EQ(form.finished, QStringList{"Blur"}) << "Tab leaves the entry";
    EXPECT_EQ(QApplication::focusWidget(), form.after);
    // An empty text clears the entry, and Stay keeps the focus in it, so no second editingFinished
    // comes.
    rt::test::type(&form, QStringLiteral("Name"), QString(), rt::test::Leave::Stay);
    EXPECT_TRUE(form.name->text().isEmpty());
    EXPECT_EQ(form.finished.size(), 1) << "the entry is not left";
  }
  {
    QDialog dialog;
    dialog.resize(200, 100);
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName(QStringLiteral("Find"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // Placed below the entry, which keeps Qt's default child size of 100 by 30 at the top left
    // corner and so stays uncovered.
    ok->setGeometry(10, 40, 60, 24);
    ok->setDefault(true);
    bool accepted = false;
    QObject::connect(ok, &QPushButton::clicked, [&] { accepted = true; });
    dialog.show();
    rt::test::type(&dialog, QStringLiteral("Find"), QStringLiteral("b"), rt::test::Leave::Enter);
    EXPECT_EQ(entry->text(), "b");
    EXPECT_TRUE(accepted) << "Return presses the default button";
  }
  {
    QWidget window;
    window.resize(200, 160);
    // Tab typed into a QPlainTextEdit inserts a tab character by default instead of moving the
    // focus. Comparing the whole text shows that leaving added nothing to it.
    auto* notes = new QPlainTextEdit(&window);
    notes->setObjectName(QStringLiteral("Notes"));
    notes->setGeometry(0, 0, 200, 100);
    auto* next = new QLineEdit(&window);
    next->setGeometry(0, 110, 200, 24);
    window.show();
    rt::test::type(&window, QStringLiteral("Notes"), QStringLiteral("two\nlines"));
    EXPECT_EQ(notes->toPlainText(), "two\nlines");
    EXPECT_EQ(QApplication::focusWidget(), next) << "a text box is left as a user leaves it";
  }
}

TEST(UserInput, AnEntryAUserCannotTypeInFailsTheTest) {
  Form form;
  form.show();
  form.name->setReadOnly(true);
  EXPECT_NONFATAL_FAILURE(rt::test::type(&form, QStringLiteral("Name"), QStringLiteral("x")), "is read-only");
  // Undone first, so that the next refusal can only come from the entry being disabled.
  form.name->setReadOnly(false);
  form.name->setEnabled(false);
  EXPECT_NONFATAL_FAILURE(rt::test::type(&form, QStringLiteral("Name"), QStringLiteral("x")), "is disabled");
  EXPECT_TRUE(form.name->text().isEmpty());
}

TEST(UserInput, TickingClicksOnlyWhatIsNotSoAlreadyAndFailsWhereAClickCannotMakeItSo) {
  QWidget window;
  window.resize(300, 150);
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QCheckBox(QStringLiteral("Live"));
  box->setObjectName(QStringLiteral("Live"));
  auto* radio = new QRadioButton(QStringLiteral("Brief"));
  radio->setObjectName(QStringLiteral("Brief"));
  auto* other = new QRadioButton(QStringLiteral("Standard"));
  // Adding them to the layout gives the radio buttons the same parent, which makes them exclude
  // each other.
  for (QWidget* w : std::initializer_list<QWidget*>{box, radio, other}) layout->addWidget(w);
  int toggles = 0;
  QObject::connect(box, &QCheckBox::toggled, [&] { ++toggles; });
  window.show();
  rt::test::tick(&window, QStringLiteral("Live"));
  // A second click would clear the box again and bring toggles to 2.
  rt::test::tick(&window, QStringLiteral("Live"));
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(toggles, 1) << "a box already ticked is left alone";
  rt::test::tick(&window, QStringLiteral("Live"), false);
  EXPECT_FALSE(box->isChecked());
  rt::test::tick(&window, QStringLiteral("Brief"));
  EXPECT_TRUE(radio->isChecked());
  // Clicking a set radio button leaves it set; only choosing another one in its group clears it.
  EXPECT_NONFATAL_FAILURE(rt::test::tick(&window, QStringLiteral("Brief"), false), "stays set");
  // The box is clear at this point, so ticking it would need a click that a disabled box does not
  // take.
  box->setEnabled(false);
  EXPECT_NONFATAL_FAILURE(rt::test::tick(&window, QStringLiteral("Live")), "is disabled");
  EXPECT_FALSE(box->isChecked());
}

TEST(UserInput, AnEntryIsChosenFromTheOpenedListAsAUserChoosesIt) {
  // An editable list has a text field where a fixed one opens on a click, so both kinds are tried.
  for (bool editable : {false, true}) {
    SCOPED_TRACE(editable ? "editable" : "fixed");
    QWidget window;
    window.resize(300, 100);
    auto* combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("Within"));
    combo->setGeometry(10, 10, 200, 24);
    combo->setEditable(editable);
    combo->addItems({QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("File Number")});
    QList<int> activated;
    // QComboBox sends activated only for a user's choice, not when code sets the index, so a
    // helper that merely called setCurrentIndex would leave this list empty.
    QObject::connect(combo, &QComboBox::activated, [&](int i) { activated << i; });
    window.show();
    rt::test::choose(&window, QStringLiteral("Within"), QStringLiteral("File Number"));
    rt::test::choose(&window, QStringLiteral("Within"), QStringLiteral("Title"));
    EXPECT_EQ(combo->currentText(), "Title");
    EXPECT_EQ(activated, (QList<int>{2, 1})) << "each choice is the user's";
    EXPECT_NONFATAL_FAILURE(rt::test::choose(&window, QStringLiteral("Within"), QStringLiteral("Album")),
                            "has no entry \"Album\"");
    // The entry is missed only once the list is searched, so a refusal must not leave a popup open
    // to swallow later input.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    combo->setEnabled(false);
    EXPECT_NONFATAL_FAILURE(rt::test::choose(&window, QStringLiteral("Within"), QStringLiteral("Artist")),
                            "is disabled");
    EXPECT_EQ(combo->currentText(), "Title");
  }
}

TEST(UserInput, AnActionIsTriggeredFromItsToolBarOrThroughTheMenusThatHoldIt) {
  QMainWindow window;
  window.resize(400, 300);
  QStringList triggered;
  auto action = [&](QWidget* on, const QString& name) {
    auto* a = new QAction(name, &window);
    a->setObjectName(name);
    on->addAction(a);
    // The name is captured by value because the connection outlives this call, while the list of
    // names belongs to the test and is captured by reference.
    QObject::connect(a, &QAction::triggered, [&triggered, name] { triggered << name; });
    return a;
  };
  auto* tools = window.addToolBar(QStringLiteral("Tools"));
  action(tools, QStringLiteral("Print"));
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  action(file, QStringLiteral("Close"));
  // Puts "Second" two menus deep, under File and then Recent, while "Close" lies one deep and
  // "Print" sits on the tool bar.
  QMenu* recent = file->addMenu(QStringLiteral("&Recent"));
  QAction* second = action(recent, QStringLiteral("Second"));
  QAction* locked = action(file, QStringLiteral("Locked"));
  locked->setEnabled(false);
  window.show();
  rt::test::trigger(&window, QStringLiteral("Print"));
  rt::test::trigger(&window, QStringLiteral("Close"));
  rt::test::trigger(&window, QStringLiteral("Second"));
  EXPECT_EQ(triggered, (QStringList{"Print", "Close", "Second"}));
  EXPECT_NONFATAL_FAILURE(rt::test::trigger(&window, QStringLiteral("Locked")), "is disabled");
  second->setVisible(false);
  EXPECT_NONFATAL_FAILURE(rt::test::trigger(&window, QStringLiteral("Second")), "is hidden");
  // Still the three from before: neither refused action was triggered.
  EXPECT_EQ(triggered.size(), 3);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu the test could not use is closed";
}

}  // namespace

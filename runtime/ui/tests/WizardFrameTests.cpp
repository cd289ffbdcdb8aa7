#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <set>

#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/WizardFrame.h"

namespace {

using rt::WizardFrame;

// Four steps: a name that must be given before step 1 is left (with a note beside it), two steps to pass
// through and a last one. Every hook and move is written to the log.
struct Wizard : QDialog {
  explicit Wizard(WizardFrame::FinishElsewhere finish = WizardFrame::FinishElsewhere::Hidden, bool finishDefault = true)
      : steps({{.check =
                    [this] {
                      if (!name->text().isEmpty()) return true;
                      log << "refused";
                      name->setFocus();
                      return false;
                    },
                .leave = [this] { log << "left 1"; },
                .enter = [this] { log << "enter 1"; },
                .skipped = [this] { return passedOver.contains(1); }},
               {.enter = [this] { log << "enter 2"; }, .skipped = [this] { return passedOver.contains(2); }},
               {.enter = [this] { log << "enter 3"; }, .skipped = [this] { return passedOver.contains(3); }},
               {.enter = [this] { log << "enter 4"; }, .finishDefault = finishDefault}}) {
    setObjectName(QStringLiteral("Wizard"));
    resize(400, 220);
    frame = new WizardFrame(steps, this, finish);
    frame->sheet()->setGeometry(0, 0, 400, 170);
    QWidget* first = frame->addPage(QStringLiteral("First"));
    name = new QLineEdit(first);
    name->setObjectName(QStringLiteral("Name"));
    name->setGeometry(10, 10, 150, 24);
    note = new QLineEdit(first);
    note->setObjectName(QStringLiteral("Note"));
    note->setGeometry(10, 50, 150, 24);
    for (const char* page : {"Second", "Third", "Last"}) {
      auto* entry = new QLineEdit(frame->addPage(QString::fromLatin1(page)));
      entry->setGeometry(10, 10, 150, 24);
    }
    int x = 150;
    for (const auto which : {WizardFrame::Back, WizardFrame::Next, WizardFrame::Finish}) {
      frame->button(which, this)->setGeometry(x, 180, 75, 28);
      x += 80;
    }
    connect(frame->button(WizardFrame::Finish), &QPushButton::clicked, this, [this] { log << "finished"; });
    connect(&steps, &rt::WizardSteps::stepChanged, this,
            [this] { log << QStringLiteral("step %1").arg(steps.step()); });
    frame->show();
  }
  std::string logged() const { return log.join(", ").toStdString(); }
  int shownPage() const { return frame->sheet()->currentIndex() + 1; }
  // "back next finish", each "+" enabled or "-" disabled with "*" for the default, or "hidden".
  QString buttons() const {
    QStringList states;
    for (const auto which : {WizardFrame::Back, WizardFrame::Next, WizardFrame::Finish}) {
      const QPushButton* b = frame->button(which);
      states << (b->isHidden() ? QStringLiteral("hidden")
                               : QString(b->isEnabled() ? "+" : "-") + (b->isDefault() ? "*" : ""));
    }
    return states.join(QLatin1Char(' '));
  }
  // Presses a key and waits until the log has grown by `entries` (a shortcut clicks its button a moment later).
  void pressAndWait(int key, Qt::KeyboardModifiers modifiers, qsizetype entries) {
    const qsizetype before = log.size();
    rt::test::press(this, key, modifiers);
    EXPECT_TRUE(rt::test::waitUntil([&] { return log.size() >= before + entries; })) << logged();
  }

  rt::WizardSteps steps;
  WizardFrame* frame;
  QLineEdit* name;
  QLineEdit* note;
  std::set<int> passedOver;
  QStringList log;
};

TEST(WizardFrame, AltKeysAndEnterPressOnlyTheButtonsThatAreThereAndEnabled) {
  Wizard w;
  w.show();
  rt::test::type(&w, "Name", "Ann", rt::test::Leave::Stay);
  EXPECT_EQ(w.buttons(), "- +* hidden");
  rt::test::press(&w, Qt::Key_Return);
  EXPECT_EQ(w.shownPage(), 2) << "Enter in an entry presses the default button, Next";
  EXPECT_EQ(w.buttons(), "+ +* hidden");

  w.pressAndWait(Qt::Key_B, Qt::AltModifier, 2);
  EXPECT_EQ(w.shownPage(), 1);
  // Back is disabled and Finish hidden on the first step: their keys do nothing, and the next key is the
  // next thing that happens.
  rt::test::press(&w, Qt::Key_B, Qt::AltModifier);
  rt::test::press(&w, Qt::Key_F, Qt::AltModifier);
  w.passedOver = {3};
  w.pressAndWait(Qt::Key_N, Qt::AltModifier, 3);
  w.pressAndWait(Qt::Key_N, Qt::AltModifier, 2);
  EXPECT_EQ(w.shownPage(), 4) << "step 3 is passed over";
  EXPECT_EQ(w.buttons(), "+ - +*");
  rt::test::press(&w, Qt::Key_N, Qt::AltModifier);
  w.pressAndWait(Qt::Key_B, Qt::AltModifier, 2);
  EXPECT_EQ(w.shownPage(), 2) << "and passed over on the way back";
  w.passedOver.clear();
  w.pressAndWait(Qt::Key_N, Qt::AltModifier, 2);
  w.pressAndWait(Qt::Key_N, Qt::AltModifier, 2);
  rt::test::press(&w, Qt::Key_Return);

  EXPECT_EQ(w.logged(),
            "left 1, enter 2, step 2, "  // Enter
            "enter 1, step 1, "          // Alt+B
            "left 1, enter 2, step 2, "  // Alt+N
            "enter 4, step 4, "          // Alt+N past step 3
            "enter 2, step 2, "          // Alt+B past step 3
            "enter 3, step 3, enter 4, step 4, finished");
  EXPECT_TRUE(w.isVisible()) << "what Finish does is the window's";
}

// However Next is pressed, a check that refuses leaves the wizard on its step, does not do the step's
// work, and leaves the focus where the check put it.
TEST(WizardFrame, ARefusedCheckKeepsTheStepAndTheFocusWhereTheCheckPutIt) {
  const struct {
    const char* how;
    std::function<void(Wizard&)> press;
  } ways[] = {
      {"Enter", [](Wizard& w) { rt::test::press(&w, Qt::Key_Return); }},
      {"click", [](Wizard& w) { rt::test::click(&w, "Next"); }},
      {"Alt+N", [](Wizard& w) { rt::test::press(&w, Qt::Key_N, Qt::AltModifier); }},
  };
  for (const auto& way : ways) {
    Wizard w;
    w.show();
    rt::test::type(&w, "Note", "no name yet", rt::test::Leave::Stay);
    way.press(w);
    ASSERT_TRUE(rt::test::waitUntil([&w] { return w.log.contains("refused"); })) << way.how;
    EXPECT_EQ(w.logged(), "refused") << way.how;
    EXPECT_EQ(w.shownPage(), 1) << way.how;
    EXPECT_EQ(QApplication::focusWidget(), w.name) << way.how;
    EXPECT_EQ(w.buttons(), "- +* hidden") << way.how;

    rt::test::type(&w, "Name", "Ann", rt::test::Leave::Stay);
    way.press(w);
    ASSERT_TRUE(rt::test::waitUntil([&w] { return w.shownPage() == 2; })) << way.how << ": a given name passes";
  }
}

// Where Finish is offered, which button is the default, and where the focus goes from Next, walking from
// the first step to the last; Enter in the last step's entry presses Finish where it is the default.
TEST(WizardFrame, FinishIsOfferedOnTheLastStepAsTheWizardShowsIt) {
  using Finish = WizardFrame::FinishElsewhere;
  const struct {
    const char* what;
    Finish finish;
    bool finishDefault;
    QStringList states;  // step 1 to 4
    bool enterFinishes;
  } cases[] = {
      {"hidden until the last step", Finish::Hidden, true,
       {"- +* hidden", "+ +* hidden", "+ +* hidden", "+ - +*"}, true},
      {"shown disabled until the last step", Finish::Disabled, true, {"- +* -", "+ +* -", "+ +* -", "+ - +*"}, true},
      {"not the default on the last step", Finish::Hidden, false,
       {"- +* hidden", "+ +* hidden", "+ +* hidden", "+ -* +"}, false},
  };
  for (const auto& c : cases) {
    Wizard w(c.finish, c.finishDefault);
    w.show();
    rt::test::type(&w, "Name", "Ann", rt::test::Leave::Stay);
    for (int step = 1; step <= 4; ++step) {
      EXPECT_EQ(w.buttons(), c.states.at(step - 1)) << c.what << ", step " << step;
      if (step < 4) rt::test::click(&w, "Next");
    }
    EXPECT_EQ(QApplication::focusWidget(), w.frame->sheet()->currentWidget()->findChild<QLineEdit*>())
        << c.what << ": Next, clicked onto the last step, hands the keys to its entry";
    rt::test::press(&w, Qt::Key_Return);
    EXPECT_EQ(w.log.contains("finished"), c.enterFinishes) << c.what;
  }
}

// Back and Next, however pressed, put the keys into the first entry of the step they move to, so that what
// is typed next goes there and Enter still presses the default button; a step with nothing to type into
// leaves them on the button.
TEST(WizardFrame, BackAndNextPutTheKeysIntoTheFirstEntryOfTheStepTheyMoveTo) {
  const struct {
    const char* how;
    std::function<void(Wizard&)> next;
  } ways[] = {
      {"click", [](Wizard& w) { rt::test::click(&w, "Next"); }},
      {"Alt+N", [](Wizard& w) { w.pressAndWait(Qt::Key_N, Qt::AltModifier, 2); }},
      {"Enter", [](Wizard& w) { rt::test::press(&w, Qt::Key_Return); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    Wizard w;
    w.show();
    auto entryOf = [&w](int step) { return w.frame->sheet()->widget(step - 1)->findChild<QLineEdit*>(); };
    entryOf(3)->hide();
    rt::test::type(&w, "Name", "Ann", rt::test::Leave::Stay);
    way.next(w);
    ASSERT_EQ(w.shownPage(), 2);
    EXPECT_EQ(QApplication::focusWidget(), entryOf(2));
    rt::test::typeKeys(&w, QStringLiteral("typed"));
    EXPECT_EQ(entryOf(2)->text(), "typed");
    rt::test::click(&w, "Next");
    ASSERT_EQ(w.shownPage(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w.frame->button(WizardFrame::Next)) << "nothing to type into on step 3";
    w.pressAndWait(Qt::Key_B, Qt::AltModifier, 1);
    ASSERT_EQ(w.shownPage(), 2);
    EXPECT_EQ(QApplication::focusWidget(), entryOf(2));
    EXPECT_EQ(entryOf(2)->selectedText(), "typed") << "as Tab into it would, the text is selected";
    rt::test::press(&w, Qt::Key_Return);
    ASSERT_EQ(w.shownPage(), 3) << "Enter in the entry presses Next";
  }
}

// Straight moves (the first step after a store, the step of a refused entry) do no step's work, and a
// wizard whose first step is passed over has nothing to go back to.
TEST(WizardSteps, GoToEntersTheStepWithoutLeavingAnyAndBackNeedsAStepToReach) {
  Wizard w;
  w.passedOver = {1};
  w.steps.goTo(2);
  EXPECT_EQ(w.logged(), "enter 2, step 2");
  EXPECT_FALSE(w.steps.backAllowed());
  EXPECT_FALSE(w.steps.back());
  EXPECT_EQ(w.steps.step(), 2);
  w.steps.goTo(4);
  EXPECT_TRUE(w.steps.finishOffered());
  EXPECT_FALSE(w.steps.next());
  EXPECT_EQ(w.logged(), "enter 2, step 2, enter 4, step 4");
}

}  // namespace

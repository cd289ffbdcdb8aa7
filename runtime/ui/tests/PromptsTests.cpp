#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <functional>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "runtime/testsupport/Fonts.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/QtPrompts.h"
#include "runtime/ui/RepeatedMessages.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/KeyRouter.h"

TEST(Prompts, ScriptAnswersInOrderAndRecordsWhatWasShown) {
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonNo).answer(2).answerFile("/tmp/a.csv");
  EXPECT_EQ(rt::messageBox("Confirm", "Sure?", rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes),
            rt::ButtonNo);
  EXPECT_EQ(rt::prompts().choose("Cascade", "How?", rt::Icon::Question, {"&Single Artist", "&Compilation", "Cancel"}, 3),
            2);
  EXPECT_EQ(rt::prompts().openFile({"Choose a File", {}, "All Files|*.*", {}}), "/tmp/a.csv");
  EXPECT_TRUE(script.done());
  EXPECT_EQ(script.captions(), (QStringList{"Confirm", "Cascade", "Choose a File"}));
  EXPECT_THROW(rt::prompts().halt("Disk Error", 1), rt::Halted);
}

TEST(Prompts, FileFilterInQtForm) {
  EXPECT_EQ(rt::qtFileFilter("Text Files|*.txt;*.csv|All Files|*.*"), "Text Files (*.txt *.csv);;All Files (*.*)");
}

TEST(Prompts, MessageBoxesAreWideEnoughForTheirCaption) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const QString caption = QStringLiteral("A caption much longer than the text below it");
  int width = 0, needed = 0;
  for (int kind = 0; kind < 2; ++kind) {
    rt::test::onNextModal([&](QDialog* d) {
      QFont bold = d->font();
      bold.setBold(true);
      needed = QFontMetrics(bold).horizontalAdvance(caption);
      width = d->width();
      d->reject();
    });
    if (kind == 0)
      rt::messageBox(caption, QStringLiteral("Add?"), rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
    else
      rt::prompts().choose(caption, QStringLiteral("Add?"), rt::Icon::Question, {QStringLiteral("&Yes")}, 1);
    EXPECT_GT(width, needed) << kind;
  }
  rt::installPrompts(std::move(previous));
}

TEST(RepeatedMessages, EachKindIsShownOnceAtTheEndWithHowManyMoreAndTheirFirstNames) {
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk).answer(rt::ButtonOk).answer(rt::ButtonOk);
  rt::RepeatedMessages messages("Error", rt::Icon::Exclamation);
  for (int i = 1; i <= 5000; ++i) {
    messages.add("missing", QStringLiteral("Track %1 not found").arg(i), QStringLiteral("f%1").arg(i));
    if (i == 2) messages.add("locked", "File a is locked", "a");
  }
  messages.add("bad", "Bad x", "x");
  messages.add("bad", "Bad y", "y");
  EXPECT_TRUE(script.shown().empty()) << "the run goes on";
  messages.show();
  messages.show();
  ASSERT_EQ(script.shown().size(), 3u) << "each once, and no more after";
  EXPECT_EQ(script.shown()[0].text, "Track 1 not found\r\rThe same for 4999 more:\rf2\rf3\rf4\rf5\rf6\r...");
  const QStringList details = script.shown()[0].details.split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(details.size(), 4999) << "every item past the first is in the details";
  EXPECT_EQ(details.value(0), "f2");
  EXPECT_EQ(details.value(4998), "f5000");
  EXPECT_EQ(script.shown()[1].text, "File a is locked");
  EXPECT_EQ(script.shown()[2].text, "Bad x\r\rThe same for 1 more:\ry");
  EXPECT_TRUE(script.shown()[2].details.isEmpty()) << "no details where the text names them all";
  for (const auto& shown : script.shown()) {
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.icon, rt::Icon::Exclamation);
  }
}

// A box that names six of seventeen items and "..." holds every item past the first in details the user
// opens in the box itself, a text that scrolls.
TEST(RepeatedMessages, EveryItemIsInDetailsTheUserOpensInTheBox) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  rt::RepeatedMessages messages("Import File", rt::Icon::Exclamation);
  for (int i = 2; i <= 18; ++i)
    messages.add("unread", QStringLiteral("Line %1: TUN:Time could not be read").arg(i), QStringLiteral("Line %1").arg(i));
  QString shown, details;
  bool scrolls = false;
  rt::test::onNextModal([&](QDialog* d) {
    shown = qobject_cast<QMessageBox*>(d)->text();
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text().startsWith(QStringLiteral("Show Details"))) rt::test::clickOn(b);
    QApplication::processEvents();
    if (auto* text = d->findChild<QTextEdit*>(); text && text->isVisible()) {
      details = text->toPlainText();
      scrolls = text->verticalScrollBar()->maximum() > 0;
    }
    d->accept();
  });
  messages.show();
  rt::installPrompts(std::move(previous));
  EXPECT_TRUE(shown.contains(QStringLiteral("Line 7")) && !shown.contains(QStringLiteral("Line 8"))) << shown.toStdString();
  QStringList all;
  for (int i = 3; i <= 18; ++i) all << QStringLiteral("Line %1").arg(i);
  EXPECT_EQ(details.split('\n', Qt::SkipEmptyParts), all);
  EXPECT_TRUE(scrolls);
}

// The platform dialogs: a family this system only substitutes stays the family asked for unless another is
// picked; a file name typed with its own directory opens the file dialog there.
TEST(Prompts, TheFontDialogKeepsTheFamilyAskedForAndFileDialogsATypedDirectory) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const QString missing = QStringLiteral("No Such Family Here");
  for (bool pickAnother : {false, true}) {
    QString other;
    rt::test::onNextModal([&](QDialog* d) {
      auto* fonts = d->findChild<QFontDialog*>();
      if (pickAnother) {
        const QString substitute = fonts->currentFont().family();
        for (const QString& f : QFontDatabase::families())
          if (f != substitute && !f.contains(QLatin1Char('['))) other = f;
        fonts->setCurrentFont(QFont(other));
        other = fonts->currentFont().family();
      }
      d->accept();
    });
    QFont font(missing);
    QColor colour(Qt::black);
    ASSERT_TRUE(rt::prompts().chooseFont(font, colour));
    EXPECT_EQ(font.family(), pickAnother ? other : missing) << pickAnother;
  }
  QTemporaryDir elsewhere;
  QString shownDirectory;
  rt::test::onNextModal([&](QDialog* d) {
    if (auto* files = qobject_cast<QFileDialog*>(d)) shownDirectory = files->directory().absolutePath();
    d->reject();
  });
  rt::prompts().saveFile({QStringLiteral("Export"), {}, QStringLiteral("All files|*.*"), elsewhere.filePath("designs.tps")});
  EXPECT_EQ(shownDirectory, QDir(elsewhere.path()).absolutePath());
  rt::installPrompts(std::move(previous));
}

// Faces are family names: the font system lists a family that several foundries make with a foundry's tag,
// and a face picked there, or asked for with its tag, comes back from the font prompt as its family.
TEST(Prompts, TheFontPromptGivesFacesBackAsFamilyNames) {
  const struct { const char* face; const char* family; } names[] = {
      {"C059 [UKWN]", "C059"}, {"DejaVu Sans [PfEd]", "DejaVu Sans"}, {"Noto Sans", "Noto Sans"},
      {"Odd [Name] Font", "Odd [Name] Font"}, {"Nimbus Sans [UKWN] ", "Nimbus Sans"}, {"", ""},
  };
  for (const auto& n : names) EXPECT_EQ(rt::fontFamily(QString::fromLatin1(n.face)), QString::fromLatin1(n.family)) << n.face;

  const QString tagged = rt::test::aTaggedFontFamily();
  if (tagged.isEmpty()) GTEST_SKIP() << "no family of several foundries is installed";
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  for (const bool pick : {true, false}) {
    SCOPED_TRACE(pick ? "picked in the list" : "asked for");
    rt::test::onNextModal([&](QDialog* d) {
      if (pick) {
        QListView* families = d->findChild<QFontDialog*>()->findChildren<QListView*>().value(0);
        const QModelIndexList at = families->model()->match(families->model()->index(0, 0), Qt::DisplayRole, tagged, 1,
                                                            Qt::MatchExactly);
        ASSERT_EQ(at.size(), 1);
        families->scrollTo(at[0]);
        rt::test::clickOn(families->viewport(), families->visualRect(at[0]).center());
      }
      rt::test::clickOn(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    QFont font(pick ? QStringLiteral("DejaVu Serif") : tagged);
    QColor colour(Qt::black);
    ASSERT_TRUE(rt::prompts().chooseFont(font, colour));
    EXPECT_EQ(font.family(), rt::fontFamily(tagged));
  }
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  rt::installPrompts(std::move(previous));
}

// The font prompt answers Enter with OK and Escape with Cancel wherever the keys are in it, the font
// dialog's own entries and lists included, and never closes the lists alone. With no family asked for (a
// new favourite font) the face given back is the one the prompt showed, by its family name.
TEST(Prompts, EnterAcceptsAndEscapeCancelsTheFontPromptWhereverTheKeysAre) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  // The font dialog's entries and lists come in the order face, style, size.
  struct Place {
    const char* name;
    std::function<QWidget*(QDialog*)> find;
  };
  auto entry = [](int i) {
    return [i](QDialog* d) -> QWidget* { return d->findChild<QFontDialog*>()->findChildren<QLineEdit*>().value(i); };
  };
  auto list = [](int i) {
    return [i](QDialog* d) -> QWidget* { return d->findChild<QFontDialog*>()->findChildren<QListView*>().value(i); };
  };
  auto button = [](const char* text) {
    return [text](QDialog* d) -> QWidget* {
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == QLatin1String(text)) return b;
      return nullptr;
    };
  };
  const Place places[] = {{"face entry", entry(0)}, {"face list", list(0)},  {"style entry", entry(1)},
                          {"style list", list(1)},  {"size entry", entry(2)}, {"size list", list(2)},
                          {"colour button", button("&Colour...")}};
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool accepted;
  } keys[] = {{"Return", Qt::Key_Return, {}, true}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
              {"Escape", Qt::Key_Escape, {}, false}};
  for (const Place& p : places) {
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(k.name) + " in the " + p.name);
      QString shownFace;
      bool closedByTheKey = false;
      rt::test::onNextModal([&](QDialog* d) {
        QWidget* at = p.find(d);
        ASSERT_TRUE(at);
        // Into a list where its highlighted row is (the click changes nothing), into the rest anywhere.
        auto* view = qobject_cast<QListView*>(at);
        if (view)
          rt::test::clickOn(view->viewport(), view->visualRect(view->currentIndex()).center());
        else
          at->setFocus(Qt::MouseFocusReason);
        shownFace = d->findChild<QFontDialog*>()->currentFont().family();
        rt::test::press(d, k.key, k.modifiers);
        closedByTheKey = !d->isVisible();
        if (d->isVisible()) d->reject();
      });
      QFont font{QString()};
      QColor colour(Qt::black);
      EXPECT_EQ(rt::prompts().chooseFont(font, colour), k.accepted);
      EXPECT_TRUE(closedByTheKey) << "the key answered the whole prompt";
      EXPECT_FALSE(shownFace.isEmpty());
      if (k.accepted) EXPECT_EQ(font.family(), rt::fontFamily(shownFace));
    }
  }
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  rt::installPrompts(std::move(previous));
}

TEST(Thread, PerThreadDataIsSeparateAndScopesNest) {
  struct Counter { int n = 0; };
  rt::Thread& first = rt::Thread::current();
  first.local<Counter>().n = 5;
  auto second = rt::Thread::create();
  EXPECT_NE(second->number(), first.number());
  {
    rt::Thread::Scope in(*second);
    EXPECT_EQ(&rt::Thread::current(), second.get());
    EXPECT_EQ(rt::Thread::current().local<Counter>().n, 0);
    rt::Thread::current().local<Counter>().n = 9;
  }
  EXPECT_EQ(&rt::Thread::current(), &first);
  EXPECT_EQ(first.local<Counter>().n, 5);
  EXPECT_EQ(rt::Thread::find(second->number()), second.get());
  const int n = second->number();
  second.reset();
  EXPECT_EQ(rt::Thread::find(n), nullptr);
}

namespace {

// Keys as the window system gives them: each with the time it was typed, to the focus window's focused
// control at the moment it is delivered (the question, once it is up), or to the window named. Every key
// typed has gone somewhere before the typist goes (the windows typed on outlive it): none is left to reach
// the next test's windows.
struct Typist {
  ~Typist() { EXPECT_TRUE(rt::test::waitUntil([] { return !rt::typedKeysHeld(); })) << "keys typed are still held"; }
  quint64 time = 100000;
  static QWidget* focused() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::focusWidget();
  }
  void press(int key, const QString& text, quint64 after, Qt::KeyboardModifiers modifiers = {}, QWidget* to = nullptr) {
    time += after;
    for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(type, key, modifiers, text);
      e.setTimestamp(time);
      QWidget* receiver = to ? (to->focusWidget() ? to->focusWidget() : to) : focused();
      if (receiver) QApplication::sendEvent(receiver, &e);
    }
  }
  static int keyOf(QChar c) {
    if (c.isLetter()) return Qt::Key_A + (c.toUpper().unicode() - 'A');
    return c == QLatin1Char('\r') ? Qt::Key_Return : c == QLatin1Char('\t') ? Qt::Key_Tab : Qt::Key_Space;
  }
  void type(const QString& text, quint64 gap = 60, QWidget* to = nullptr) {
    for (const QChar c : text) press(keyOf(c), c == QLatin1Char('\t') ? QString() : QString(c), gap, {}, to);
  }
};

// Counts the keys pressed in a control.
struct KeysPressed : QObject {
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++count;
    return false;
  }
  int count = 0;
};

// An artist entry whose leaving asks whether to add the artist (No brings the keys back to it a moment later,
// as the album form does), the album entry Tab leads to, and a button of the form's own.
struct ArtistForm {
  ArtistForm() : artist(new QLineEdit(&form)), album(new QLineEdit(&form)), browse(new QPushButton("&Browse", &form)) {
    artist->installEventFilter(&artistKeys);
    artist->move(10, 10);
    album->move(10, 40);
    browse->move(10, 70);
    form.resize(300, 110);
    form.show();
    form.activateWindow();
    QObject::connect(artist, &QLineEdit::editingFinished, &form, [this] {
      if (answer) return;
      answer = rt::messageBox("Artist not found", "Add it to the list?", rt::Icon::Question,
                              rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
      if (answer == rt::ButtonNo) QMetaObject::invokeMethod(artist, [this] { artist->setFocus(); }, Qt::QueuedConnection);
    });
    QObject::connect(browse, &QPushButton::clicked, &form, [this] { ++browsed; });
  }
  QWidget form;
  QLineEdit* artist;
  QLineEdit* album;
  QPushButton* browse;
  int answer = 0;
  int browsed = 0;
  KeysPressed artistKeys;
};

// The window system's word of when a window shows, given by the test: a slow machine puts the question on
// the screen a good while after the program asked for it.
struct SlowScreen : rt::ShownClock {
  SlowScreen() { rt::ShownClock::use(this); }
  ~SlowScreen() override { rt::ShownClock::use(nullptr); }
  void whenShown(QWidget*, std::function<void(quint64)> shown) override { pending = std::move(shown); }
  void show(quint64 time) {
    if (pending) std::exchange(pending, {})(time);
  }
  std::function<void(quint64)> pending;
};

}  // namespace

// "Yon Trio", Tab, "Evening Tide" typed in one run while leaving the artist asks whether to add it: the
// letters typed ahead neither answer the question ("n" is No) nor go back to the entry left; the key the
// user presses after a pause answers it, and then they go where the keys went, the album entry.
TEST(Prompts, AQuestionIsAnsweredOnlyByKeysTypedAfterItCameUp) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  ArtistForm f;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
  Typist typist;
  f.artist->setFocus();
  typist.type("Yon Trio");
  // What is typed on after Tab waited in the window system's queue while the question came up, and now
  // reaches the question.
  rt::test::onNextModal([&](QDialog* question) {
    typist.type("Evening Tide");
    typist.press(Qt::Key_Return, "\r", 80);
    EXPECT_TRUE(question->isVisible()) << "the question still waits";
    typist.press(Qt::Key_Y, "y", 1500);
  });
  typist.press(Qt::Key_Tab, "", 60);
  EXPECT_EQ(f.answer, rt::ButtonYes);
  EXPECT_TRUE(rt::test::waitUntil([&] { return f.album->text() == "Evening Tide"; })) << qPrintable(f.album->text());
  EXPECT_EQ(f.artist->text(), "Yon Trio");
  EXPECT_FALSE(QApplication::activeModalWidget());
  rt::installPrompts(std::move(previous));
}

// "Miles Davis", Tab and more keys, typed before the artist's question shows and delivered to it once it is
// up (they waited in the window system's queue, or went to the form the question blocks and were sent on to
// it): at any speed, whichever key (the space and Enter for the default Yes, "y" for Yes), none answers it;
// nor do the keys of a run of typing that goes on past the moment it shows. The first key after a pause,
// once it shows, answers it (No, which brings the keys back to the artist), and the keys held go there.
TEST(Prompts, KeysTypedBeforeAQuestionShowsNeverAnswerIt) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const struct {
    const char* what;
    QString ahead;           // typed before the question shows, delivered to it once it is up
    quint64 gap;             // between two of those keys
    bool toTheBlockedForm;   // they went to the form first (the window system reports them as typed)
    QString after;           // typed on after it shows, without a pause
    QString artist;          // what the artist entry holds in the end
  } cases[] = {
      {"fast, the space of \"Half Typed\"", QStringLiteral("Half Typed"), 30, false, {}, "Miles DavisHalf Typed"},
      {"slowly, ending with Enter", QStringLiteral("Half\r"), 900, false, {}, "Miles DavisHalf"},
      {"slowly, ending with the letter of Yes", QStringLiteral("Half y"), 900, false, {}, "Miles DavisHalf y"},
      {"typing on past its showing", QStringLiteral("Half"), 30, false, QStringLiteral(" Typed"), "Miles DavisHalf Typed"},
      {"into the blocked form after a pause, then on past its showing", QStringLiteral("Half"), 30, true,
       QStringLiteral(" Typed"), "Miles DavisHalf Typed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SlowScreen screen;
    ArtistForm f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    Typist typist;
    f.artist->setFocus();
    typist.type("Miles Davis", 30);
    rt::test::onNextModal([&](QDialog* question) {
      f.artistKeys.count = 0;
      // A pause after Tab: the keys that follow start a run of their own before the question shows.
      quint64 at = typist.time + 700;
      for ([[maybe_unused]] const QChar key : c.ahead) {
        if (c.toTheBlockedForm) rt::noteKeyTime(at);
        at += c.gap;
      }
      if (!c.toTheBlockedForm) {
        typist.time += 700 - c.gap;
        typist.type(c.ahead, c.gap);
      }
      typist.time = at - c.gap;
      screen.show(typist.time + 10);
      // Sent on by the window system's watch once the question is on the screen, as they were typed.
      if (c.toTheBlockedForm) {
        typist.time -= c.gap * quint64(c.ahead.size());
        typist.type(c.ahead, c.gap);
      }
      typist.type(c.after, 30);
      EXPECT_TRUE(question->isVisible()) << "the question still waits";
      typist.press(Qt::Key_N, "n", 1500);
    });
    typist.press(Qt::Key_Tab, "", 30);
    EXPECT_EQ(f.answer, rt::ButtonNo) << "answered by the key typed after a pause";
    // Every key held goes there, also one that changes no text (Enter): none is left for the next case's form.
    const int held = int(c.ahead.size() + c.after.size());
    EXPECT_TRUE(rt::test::waitUntil([&] { return f.artist->text() == c.artist && f.artistKeys.count == held; }))
        << qPrintable(f.artist->text()) << ", " << f.artistKeys.count << " of " << held << " keys";
    EXPECT_TRUE(f.album->text().isEmpty()) << qPrintable(f.album->text());
    EXPECT_FALSE(QApplication::activeModalWidget());
  }
  rt::installPrompts(std::move(previous));
}

// At 0, 30, 60 and 120 ms a key, answered by a letter (its button is clicked a moment later), by Enter or
// by the space bar: no letter is lost, and all go, in the order typed, where the answer puts the keys (the
// album after Yes, back to the artist after No). "Kind of" is typed before the question shows and " Blue"
// on past it; " Quintet" right after the answer, while the question closes; " Live" once it has closed, to
// the form, before what was held has gone there.
TEST(Prompts, NoKeyTypedAroundAQuestionIsLostAndAllGoInTheirOrderWhereTheAnswerPutsTheKeys) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const struct {
    const char* what;
    int key;
    const char* text;
    int answer;
  } answers[] = {
      {"y", Qt::Key_Y, "y", rt::ButtonYes},
      {"Enter", Qt::Key_Return, "\r", rt::ButtonYes},
      {"space", Qt::Key_Space, " ", rt::ButtonYes},
      {"n", Qt::Key_N, "n", rt::ButtonNo},
  };
  for (const quint64 gap : {0, 30, 60, 120}) {
    for (const auto& a : answers) {
      SCOPED_TRACE(std::to_string(gap) + " ms a key, answered by " + a.what);
      SlowScreen screen;
      ArtistForm f;
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
      Typist typist;
      f.artist->setFocus();
      typist.type("Miles Davis", gap);
      rt::test::onNextModal([&](QDialog* question) {
        typist.type("Kind of", gap);
        screen.show(typist.time + 1);
        typist.type(" Blue", gap);
        EXPECT_TRUE(question->isVisible()) << "the question still waits";
        typist.press(a.key, a.text, 1500);
        typist.type(" Quintet", gap);
      });
      typist.press(Qt::Key_Tab, "", gap);
      typist.type(" Live", gap, &f.form);
      EXPECT_EQ(f.answer, a.answer);
      QLineEdit* to = a.answer == rt::ButtonYes ? f.album : f.artist;
      const QString expected = (to == f.artist ? QStringLiteral("Miles Davis") : QString()) +
                               QStringLiteral("Kind of Blue Quintet Live");
      EXPECT_TRUE(rt::test::waitUntil([&] { return to->text() == expected; })) << qPrintable(to->text());
      EXPECT_TRUE((to == f.artist ? f.album : f.artist)->text() == (to == f.artist ? "" : "Miles Davis"));
      EXPECT_EQ(QApplication::focusWidget(), to);
    }
  }
  rt::installPrompts(std::move(previous));
}

// A key held acts, once the question is answered, as the user's key would have: an Alt+letter typed ahead
// presses the form's button of that letter (through the form's shortcuts), and never a button of the question.
TEST(Prompts, AHeldKeyActsAfterTheAnswerAsTheUsersKeyWould) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  ArtistForm f;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
  Typist typist;
  f.artist->setFocus();
  typist.type("Yon Trio");
  rt::test::onNextModal([&](QDialog*) {
    typist.press(Qt::Key_N, "", 30, Qt::AltModifier);
    typist.press(Qt::Key_B, "", 30, Qt::AltModifier);
    typist.press(Qt::Key_Y, "y", 1500);
  });
  typist.press(Qt::Key_Tab, "", 60);
  EXPECT_EQ(f.answer, rt::ButtonYes) << "Alt+N did not answer No";
  EXPECT_TRUE(rt::test::waitUntil([&] { return f.browsed == 1; })) << "Alt+B pressed the form's Browse";
  EXPECT_TRUE(f.album->text().isEmpty());
  rt::installPrompts(std::move(previous));
}

// The questions the program asks, by their buttons: Escape, and the close box as the window manager closes a
// window (its close box, Alt+F4), answer Cancel on every question that offers it, whether its buttons are the
// standard ones or its own, and whichever button is the default; a closable choice closes without a button
// (0); any other choice of buttons of its own keeps waiting, and only a button answers it. A message without
// Cancel answers as it always did.
TEST(Prompts, EscapeAndTheCloseBoxAnswerCancelWhereTheQuestionOffersIt) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  auto choice = [](QStringList buttons, int defaultButton, bool closable = false) {
    return [=] { return rt::prompts().choose("Question", "Which?", rt::Icon::Question, buttons, defaultButton, closable); };
  };
  auto message = [](int buttons, int defaultButton) {
    return [=] { return rt::messageBox("Question", "Sure?", rt::Icon::Exclamation, buttons, defaultButton); };
  };
  const struct {
    const char* what;
    std::function<int()> ask;
    int answer;             // on Escape and on the close box
    const char* stillOpen;  // where the question waits: the button then clicked, which answers it
  } questions[] = {
      {"Cascade", choice({"&Single Artist", "&Compilation", "Cancel"}, 3), 3, nullptr},
      {"Housekeeping", choice({"&Proceed", "Cancel"}, 2), 2, nullptr},
      {"Mass Modifications, the first the default", choice({"Side/Disc", "File Number", "Cancel"}, 1), 3, nullptr},
      {"Query Wizard, closable", choice({"Custom Query...", "Queries", "All Records"}, 1, true), 0, nullptr},
      {"New CD Found, no Cancel", choice({"&Yes", "&CDDB", "&No"}, 1), 2, "&CDDB"},
      {"Cannot ADD, no Cancel", choice({"&Abort", "&Retry"}, 1), 2, "&Retry"},
      {"Yes, No and Cancel, Yes the default", message(rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonYes),
       rt::ButtonCancel, nullptr},
      {"Yes, No and Cancel, No the default", message(rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonNo),
       rt::ButtonCancel, nullptr},
      {"OK and Cancel, OK the default", message(rt::ButtonOk | rt::ButtonCancel, rt::ButtonOk), rt::ButtonCancel, nullptr},
      {"OK and Cancel, Cancel the default", message(rt::ButtonOk | rt::ButtonCancel, rt::ButtonCancel), rt::ButtonCancel,
       nullptr},
      {"Retry and Cancel", message(rt::ButtonRetry | rt::ButtonCancel, rt::ButtonCancel), rt::ButtonCancel, nullptr},
      // Without Cancel, as before: the box of Yes and No answers No, the note of OK alone OK.
      {"Yes and No, Yes the default", message(rt::ButtonYes | rt::ButtonNo, rt::ButtonYes), rt::ButtonNo, nullptr},
      {"OK alone", message(rt::ButtonOk, rt::ButtonOk), rt::ButtonOk, nullptr},
  };
  Typist typist;
  for (const auto& q : questions)
    for (const bool escape : {true, false}) {
      SCOPED_TRACE(std::string(q.what) + (escape ? ", Escape" : ", its close box"));
      // Escape comes after a pause from the last key typed before the question, so that it may answer it.
      rt::noteKeyTime(typist.time);
      bool closed = false;
      rt::test::onNextModal([&](QDialog* d) {
        if (escape)
          typist.press(Qt::Key_Escape, QStringLiteral("\x1b"), rt::TypeAheadGuard::kPause, {}, d);
        else
          rt::test::closeBox(d);
        QCoreApplication::processEvents();
        closed = !d->isVisible();
        if (closed) return;
        // The button named, or (where the question should have closed) any, so that the test goes on.
        QPushButton* answer = d->findChildren<QPushButton*>().value(0);
        for (QPushButton* b : d->findChildren<QPushButton*>())
          if (q.stillOpen && b->text() == QLatin1String(q.stillOpen)) answer = b;
        rt::test::clickOn(answer);
      });
      EXPECT_EQ(q.ask(), q.answer);
      EXPECT_EQ(closed, !q.stillOpen);
    }
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  rt::installPrompts(std::move(previous));
}

namespace {
// A window that counts the Escapes it is given.
struct EscapeCounter : QWidget {
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) ++escapes;
    QWidget::keyPressEvent(e);
  }
  int escapes = 0;
};
}  // namespace

// The Escape that a question offering Cancel takes as Cancel is one typed once it showed, after a pause: an
// Escape typed on in the run of typing the question interrupted, or after a pause but before the question
// was on the screen, does not answer it (it goes, once the question is answered, to the window behind);
// the next one does.
TEST(Prompts, AnEscapeTypedBeforeTheQuestionShowedDoesNotCancelIt) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const struct {
    const char* what;
    quint64 gap;  // from the key typed before the question was asked
  } typed[] = {{"on in the run of typing", 30}, {"after a pause, before it showed", 700}};
  const struct {
    const char* what;
    std::function<int()> ask;
    int cancel;
  } questions[] = {
      {"Cascade",
       [] {
         return rt::prompts().choose("Cascade Album Changes to Songs", "Which process would you like to apply?",
                                     rt::Icon::Question, {"&Single Artist", "&Compilation", "Cancel"}, 3);
       },
       3},
      {"Yes, No and Cancel",
       [] {
         return rt::messageBox("Assign Songs To Album", "Assign them all?", rt::Icon::Question,
                               rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonNo);
       },
       rt::ButtonCancel},
  };
  for (const auto& q : questions)
    for (const auto& t : typed) {
      SCOPED_TRACE(std::string(q.what) + ", Escape typed " + t.what);
      SlowScreen screen;
      EscapeCounter form;
      form.resize(200, 100);
      form.show();
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      Typist typist;
      typist.press(Qt::Key_Tab, QString(), 0, {}, &form);
      bool waitedOn = false;
      rt::test::onNextModal([&](QDialog* d) {
        // Typed before the question was on the screen, and given to it once it is.
        typist.press(Qt::Key_Escape, QStringLiteral("\x1b"), t.gap, {}, d);
        screen.show(typist.time + 10);
        QCoreApplication::processEvents();
        waitedOn = d->isVisible();
        typist.press(Qt::Key_Escape, QStringLiteral("\x1b"), rt::TypeAheadGuard::kPause + 100, {}, d);
        QCoreApplication::processEvents();
        if (d->isVisible()) rt::test::clickOn(d->findChildren<QPushButton*>().value(0));  // the test goes on
      });
      EXPECT_EQ(q.ask(), q.cancel);
      EXPECT_TRUE(waitedOn) << "the Escape typed ahead left the question waiting";
      EXPECT_FALSE(QApplication::activeModalWidget());
      EXPECT_TRUE(rt::test::waitUntil([&form] { return form.escapes == 1; })) << form.escapes;
    }
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  rt::installPrompts(std::move(previous));
}

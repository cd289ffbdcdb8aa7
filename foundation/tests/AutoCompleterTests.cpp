/*
 * Types into real line edits and checks what the completer leaves behind: text, selection, caret
 * and the record field that follows the entry. Four stored artists give prefixes that part at
 * known letters. A test sets a completer up once and then mostly presses keys and moves the focus,
 * to which the completer reacts by itself. Validation happens when the focus leaves the entry,
 * with its questions answered by scripted prompts. Key classification and matching are also called
 * directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "foundation/AutoCompleter.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Keys.h"

using namespace tvp;

namespace {

// A window with the artist entry of a song and one more entry to leave it for.
class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The buffers outlive a test, so values left by an earlier one are wiped before an entry is
    // tied to them.
    Buffers() = RecordBuffers();
    UseTable(Artists);
    // The first two names part at the fifth letter (Alpha, Alpho), the last two at the third (Bea,
    // Bee), so one more letter can change the match.
    for (const char* name : {"Alpha Band", "Alphorn Trio", "Beatles", "Bee Gees"}) {
      ArtistsRecord a(Artists);
      a.Artist = name;
      ASSERT_TRUE(Artists.add(a));
    }
    auto* layout = new QVBoxLayout(&window);
    for (QLineEdit** e : {&artist, &other}) {
      *e = new QLineEdit(&window);
      layout->addWidget(*e);
    }
    artist->setMaxLength(50);
    // As a form's entry does: the field behind it follows its text.
    QObject::connect(artist, &QLineEdit::textChanged, [](const QString& t) { TUN().Artist = t; });
    window.show();
    window.activateWindow();
    // An entry has the focus only while its window is active, so the focus waits and checks of the
    // tests depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void TearDown() override { ReleaseTable(Artists); }

  // The completer is attached before the entry gets the focus, so that it sees the entry being
  // entered.
  void setUp(AutoCompleter& c, bool mustValidate) {
    c.Setup(TUN(), "TUN:Artist", artist, "ART:Artist", "ART:K_Artist", Artists, mustValidate);
    artist->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(rt::test::waitUntil([&] { return artist->hasFocus(); }));
  }
  QString selected() const { return artist->selectedText(); }

  // Reads the stored names in key order through a record of its own, leaving the shared buffers
  // alone.
  QStringList artists() {
    QStringList names;
    ArtistsRecord a(Artists);
    rt::Cursor c(Artists, ArtistsRecord::K_Artist);
    c.setStart();
    while (c.next(a)) names << a.Artist.text();
    return names;
  }

  rt::test::Sandbox sandbox;
  rt::test::ScriptedPrompts prompts;
  QWidget window;
  QLineEdit* artist = nullptr;
  QLineEdit* other = nullptr;
};

}  // namespace

TEST_F(Completion, EachLetterShowsTheFirstArtistItStartsWithTheRestSelected) {
  AutoCompleter c;
  setUp(c, false);
  struct Step {
    const char* key;
    const char* shown;
    const char* selected;
  };
  // The keys go one after another into the same entry, each replacing the selected rest. After
  // "alph" the text is Alpha Band with "a Band" selected; the "o" then makes "Alpho", which moves
  // the match to Alphorn Trio.
  const Step steps[] = {
      {"a", "Alpha Band", "lpha Band"}, {"l", "Alpha Band", "pha Band"}, {"p", "Alpha Band", "ha Band"},
      {"h", "Alpha Band", "a Band"},    {"o", "Alphorn Trio", "rn Trio"},
  };
  for (const Step& s : steps) {
    QTest::keyClicks(artist, s.key);
    EXPECT_EQ(artist->text(), s.shown) << "after " << s.key;
    EXPECT_EQ(selected(), s.selected) << "after " << s.key;
    EXPECT_EQ(TUN().Artist.text(), s.shown);
  }
}

TEST_F(Completion, ACharacterThatMatchesNothingKeepsTheTypedTextAndPausesUntilTheCaretMoves) {
  AutoCompleter c;
  setUp(c, false);
  // The first four letters complete to Alpha Band; the x fits no artist, so the stored spelling
  // gives way to the small letters that were typed.
  QTest::keyClicks(artist, "alphx");
  EXPECT_EQ(artist->text(), "alphx") << "exactly what was typed, in the letters typed";
  EXPECT_EQ(artist->cursorPosition(), 5);
  EXPECT_FALSE(artist->hasSelectedText());

  // Completion pauses: "b" would start Beatles, but nothing completes.
  QTest::keyClick(artist, Qt::Key_Backspace);
  // The two backspaces cut "alphx" to "alp", and the o makes it "alpo".
  QTest::keyClick(artist, Qt::Key_Backspace);
  QTest::keyClicks(artist, "o");
  EXPECT_EQ(artist->text(), "alpo");

  // A caret key resumes it from the text left of the caret.
  QTest::keyClick(artist, Qt::Key_Left);
  // Left puts the caret before the o and Delete removes it, leaving "alp"; the h then makes
  // "alph", which completes again.
  QTest::keyClick(artist, Qt::Key_Delete);
  QTest::keyClicks(artist, "h");
  EXPECT_EQ(artist->text(), "Alpha Band");
  EXPECT_EQ(selected(), "a Band");
}

TEST_F(Completion, BackspaceTakesBackTheCompletedPartWithoutCompletingAgain) {
  AutoCompleter c;
  setUp(c, false);
  QTest::keyClicks(artist, "be");
  EXPECT_EQ(artist->text(), "Beatles");
  // "be" shows Beatles with "atles" selected, and Backspace removes just that selection.
  // Completion is not paused by it: the next e makes "Bee" and finds Bee Gees.
  QTest::keyClick(artist, Qt::Key_Backspace);
  EXPECT_EQ(artist->text(), "Be");
  QTest::keyClicks(artist, "e");
  EXPECT_EQ(artist->text(), "Bee Gees");
  EXPECT_EQ(selected(), " Gees");
}

TEST_F(Completion, MustValidateAsksToAddATextThatStartsNoArtistAndNeverClearsIt) {
  AutoCompleter c;
  bool okPass = false;
  // The flag is captured by reference, so the test can switch the OK pass on and off after the
  // completer is set up.
  c.setValidatingAll([&] { return okPass; });
  c.setNotFoundQuestion("Artist not found", "\"%1\" is new. Add it?");
  setUp(c, true);

  QTest::keyClicks(artist, "alx");
  okPass = true;
  other->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(prompts.shown().empty()) << "the OK pass asks nothing";
  EXPECT_EQ(artist->text(), "alx");

  // No: back to the entry, the text kept.
  okPass = false;
  artist->setFocus(Qt::MouseFocusReason);
  // End puts the caret behind the text whatever the focus change selected, so Backspace takes only
  // the x: "alx" becomes "al", and the z makes "alz", again no artist's start.
  QTest::keyClick(artist, Qt::Key_End);
  QTest::keyClick(artist, Qt::Key_Backspace);
  QTest::keyClicks(artist, "z");
  prompts.answer(rt::ButtonNo);
  QTest::keyClick(artist, Qt::Key_Tab);
  ASSERT_EQ(prompts.captions(), QStringList({"Artist not found"}));
  EXPECT_EQ(prompts.shown()[0].text, "\"alz\" is new. Add it?");
  EXPECT_EQ(artist->text(), "alz");
  EXPECT_EQ(TUN().Artist.text(), "alz");
  // Waited for, since the focus may come back only once pending events have run.
  EXPECT_TRUE(rt::test::waitUntil([&] { return artist->hasFocus(); })) << "the focus returns to the entry";
  EXPECT_EQ(artists().size(), 4);

  // Leaving again asks again; Yes adds the artist and lets the focus go.
  prompts.answer(rt::ButtonYes);
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(prompts.shown().size(), 2u);
  EXPECT_TRUE(artists().contains("alz"));
  EXPECT_EQ(TUN().Artist.text(), "alz");
  // Runs pending events first, so that a focus change still queued would show in the check that
  // follows.
  QTest::qWait(0);
  EXPECT_TRUE(other->hasFocus());

  // A text that starts an artist passes, as typed; so do a blank entry and a value the entry held when it
  // was entered (a stored one), which is never cleared.
  const struct {
    const char* held;
    const char* typed;
    const char* kept;
  } passing[] = {{"", "b", "Beatles"}, {"", "", ""}, {"Zappa", nullptr, "Zappa"}};
  for (const auto& p : passing) {
    artist->setText(p.held);
    artist->setFocus(Qt::TabFocusReason);
    if (p.typed) {
      QTest::keyClicks(artist, p.typed);
      // Moves the caret behind the completed part and drops its selection, so the entry is left
      // holding Beatles.
      QTest::keyClick(artist, Qt::Key_End);
    }
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TUN().Artist.text(), p.kept);
    EXPECT_TRUE(other->hasFocus());
  }
  // Still the two questions from before the loop.
  EXPECT_EQ(prompts.shown().size(), 2u);
}

// Both completers search the same table and key but fill different buffers, so neither may depend
// on where the other's search stopped.
TEST_F(Completion, TwoEntriesCompleteTheSamePrefixEachOnItsOwn) {
  AutoCompleter first, second;
  setUp(first, false);
  second.Setup(ALB(), "ALB:Artist", other, "ART:Artist", "ART:K_Artist", Artists, false);
  QTest::keyClicks(artist, "a");
  other->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(other, "a");
  EXPECT_EQ(artist->text(), "Alpha Band");
  EXPECT_EQ(other->text(), "Alpha Band");
  EXPECT_EQ(ALB().Artist.text(), "Alpha Band");
}

// Neither the code nor the text decides alone: code 0 with a letter is typing, while Delete and
// Ctrl or Alt combinations are not, although they carry a text. Backspace counts as typing.
TEST(AutoCompleterKeys, TypingKeysAreThoseThatTypeACharacterWithoutCtrlOrAlt) {
  namespace k = rt::key;
  struct Case {
    int code;
    const char* text;
    bool typing;
  } const cases[] = {
      {'A', "a", true},           {k::Shift + 'A', "A", true}, {k::Space, " ", true},
      {k::Backspace, "\b", true}, {0, "\xc3\xa9", true},       {k::Left, "", false},
      {k::Right, "", false},      {k::ShiftLeft, "", false},   {k::ShiftRight, "", false},
      {k::End, "", false},        {k::CtrlLeft, "", false},    {k::CtrlRight, "", false},
      {k::Delete, "\x7f", false}, {k::Home, "", false},        {k::Ctrl + 'A', "\x01", false},
      {k::Alt + 'A', "a", false}, {k::CtrlApostrophe, "'", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutoCompleter::IsTypingKey(c.code, QString::fromUtf8(c.text)), c.typing) << c.code;
}

TEST_F(Completion, FindMatchTakesThePrefixOrAWildcardPatternAtOrAfterTheText) {
  AutoCompleter c;
  setUp(c, false);
  EXPECT_TRUE(c.FindMatch("ALPHO"));
  EXPECT_EQ(c.matched(), "Alphorn Trio");
  // Letter case and a trailing blank do not prevent a match.
  EXPECT_TRUE(c.FindMatch("alpha band "));
  // q sorts after p, so both artists in "Alp" lie before this text and the search lands on
  // Beatles.
  EXPECT_FALSE(c.FindMatch("Alq"));
  EXPECT_EQ(c.matched(), "Beatles") << "the next artist in key order, which it does not start";
  EXPECT_TRUE(c.FindMatch("Alph*"));
  EXPECT_EQ(c.matched(), "Alpha Band");
  // Sorts after Bee Gees, the last artist, so no record is left to match.
  EXPECT_FALSE(c.FindMatch("zz"));
}

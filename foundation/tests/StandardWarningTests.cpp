/*
 * Checks the prompts that StandardWarning builds from a warning number, up to two texts and an
 * error: caption, wording, buttons and the answer it returns. The tests set the error first,
 * because many of the messages quote it, then script an answer with ScriptedPrompts and read back
 * what was shown. RISaveError keeps an error for a later warning, and the tests follow how often
 * it is used, which logical thread it belongs to and that an open transaction outlives it. The
 * last test covers the warnings that end the program by throwing rt::Halted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/store/Error.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Thread.h"

namespace {

// A copy of one prompt, needed because the ScriptedPrompts that recorded it is gone when show()
// returns.
struct Shown {
  QString caption, text;
  int buttons, defaultButton;
  rt::Icon icon;
};

// Scripts one answer, checks that the warning hands that same answer back, and returns the first
// prompt. It needs a warning that does prompt, so numbers that show nothing are called directly
// instead.
Shown show(int id, const QString& t1 = {}, const QString& t2 = {}, int answer = rt::ButtonOk) {
  rt::test::ScriptedPrompts p;
  p.answer(answer);
  EXPECT_EQ(tvp::StandardWarning(tvp::Warning(id), t1, t2), answer);
  const auto& s = p.shown().at(0);
  return {s.caption, s.text, s.buttons, s.defaultButton, s.icon};
}

TEST(StandardWarning, BuildsCaptionTextButtonsAndIconFromItsTable) {
  rt::fail(rt::err::DuplicateKey);
  // The button values are sums of flags, and the default is one of the flags in the sum: 70 is 64
  // + 4 + 2, with 64 as the default for warning 16 and 4 for warning 33. The texts also show how
  // arguments are fitted in: "TUN:Rating " loses its trailing blank, and "Delete" turns to lower
  // case inside the sentence of warning 34.
  struct Case {
    int id;
    const char* t1;
    const char* t2;
    const char* caption;
    const char* text;
    int buttons;
    int defaultButton;
  } cases[] = {
      {8, "TUN:Rating ", "11", "Range Error", "The value of TUN:Rating must be lower than 11.", 1, 1},
      {14, "", "", "Record Insert Error", "An error was experienced during the update of record.  Error: Creates Duplicate Key (40).",
       1, 1},
      {16, "", "", "Record Update Error", "An error was experienced changing this record.  Do you want to try to save again?",
       70, 64},
      {24, "ALB:KeyAlbum", "", "Duplicate Key Error", "Adding this record creates a duplicate entry for the key: ALB:KeyAlbum", 1, 1},
      {25, "", "", "Auto Increment Error",
       "Attempts to automatically number this record have failed.  Error: Creates Duplicate Key (40).", 80, 64},
      {29, "Down", "", "End of File Error",
       "The end of the viewed file was encountered.  Do you want to start again from the beginning?", 6, 2},
      {29, "Up", "", "Beginning of File Error",
       "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?", 6, 2},
      {31, "Put", "Album", "Process PUT Error",
       "An error was experienced when making changes to the Album file.  Error: Creates Duplicate Key (40)", 1, 1},
      {31, "Delete", "Album", "Process DELETE Error",
       "An error was experienced when deleting a record from the Album file.  Error: Creates Duplicate Key (40)", 1, 1},
      {32, "", "", "Confirm Delete",
       "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.", 65, 64},
      {33, "", "", "Update Cancelled", "Do you want to save the changes to this record?", 70, 4},
      {34, "Delete", "Album", "Transaction Framing Error",
       "Error: (Creates Duplicate Key (40)) attempting to frame the delete transaction on Album.  Delete transaction cancelled.",
       1, 1},
      {15, "Tunavist", "", "Update Operation Error",
       "An error (Creates Duplicate Key (40)) was experienced when attempting to update a record from the file.  Probable "
       "Cause: Tunavist.",
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Set again for each case, so that every message quoting the error reads "Creates Duplicate
    // Key (40)" whatever the case before left behind.
    rt::fail(rt::err::DuplicateKey);
    // The default button doubles as the scripted answer, so show() also checks the return value
    // with a button the prompt really offers.
    const Shown s = show(c.id, c.t1, c.t2, c.defaultButton);
    EXPECT_EQ(s.caption, c.caption);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.buttons, c.buttons);
    EXPECT_EQ(s.defaultButton, c.defaultButton);
  }
  // Numbers without a message return 0 and prompt for nothing, which is why no answer is scripted
  // here.
  rt::test::ScriptedPrompts none;
  EXPECT_EQ(tvp::StandardWarning(tvp::Warning(39)), 0);
  EXPECT_EQ(tvp::StandardWarning(tvp::Warning(0)), 0);
  EXPECT_TRUE(none.shown().empty());
}

// Warning 31 names the write that failed whatever letter case its operation came in; callers name it typed.
TEST(StandardWarning, TheOperationChoosesTheFailedWriteMessage) {
  // Holding the call in a std::function lets the overload with a typed operation and the one with
  // plain text share one table.
  struct Case {
    QString caption;
    std::function<int()> warn;
  };
  const Case cases[] = {
      {"Process PUT Error",
       [] { return tvp::StandardWarning(tvp::Warning::ProcessError, tvp::Operation::Put, "Tunavist"); }},
      {"Process DELETE Error",
       [] { return tvp::StandardWarning(tvp::Warning::ProcessError, tvp::Operation::Delete, "Tunavist"); }},
      {"Process PUT Error", [] { return tvp::StandardWarning(tvp::Warning::ProcessError, "PUT", "Tunavist"); }},
      {"Process PUT Error", [] { return tvp::StandardWarning(tvp::Warning::ProcessError, "put  ", "Tunavist"); }},
      {"Process DELETE Error", [] { return tvp::StandardWarning(tvp::Warning::ProcessError, "Delete", "Tunavist"); }},
  };
  for (const Case& c : cases) {
    rt::fail(rt::err::DuplicateKey);
    rt::test::ScriptedPrompts p;
    p.answer(rt::ButtonOk);
    c.warn();
    ASSERT_EQ(p.shown().size(), 1u);
    EXPECT_EQ(p.shown()[0].caption, c.caption);
    // The expected wording follows from the caption: one with PUT goes with "making changes", any
    // other with "deleting a record". So "put  ", in lower case and with trailing blanks, must
    // still give the first.
    EXPECT_TRUE(p.shown()[0].text.contains(c.caption.contains("PUT") ? "making changes to the Tunavist file"
                                                                      : "deleting a record from the Tunavist file"))
        << p.shown()[0].text.toStdString();
  }
  rt::test::ScriptedPrompts p;
  p.answer(rt::ButtonOk);
  // The typed operation appears twice in this message, in lower case within a sentence and with a
  // capital at the start of the next.
  tvp::StandardWarning(tvp::Warning::TransactionFramingError, tvp::Operation::Update, "Album");
  EXPECT_TRUE(p.shown().at(0).text.contains("frame the update transaction on Album.  Update transaction"));
}

TEST(StandardWarning, ASavedErrorIsShownOnceThenTheCurrentOne) {
  rt::failDriver("5", "Input/output error   ", "x.tps");
  tvp::RISaveError();
  // A newer error after the saved one: the first warning must quote the saved 5, and the second,
  // with the saved one used up, the current 33.
  rt::fail(rt::err::NoRecord);
  EXPECT_EQ(show(26, "Songs").text, "Songs File Load Error.  Error: Input/output error (5).");
  EXPECT_EQ(show(26, "Songs").text, "Songs File Load Error.  Error: Record Not Available (33).");

  // Changed by another station: the fixed text whatever the first text says.
  rt::fail(rt::err::ChangedByOther);
  tvp::RISaveError();
  // With the current error cleared, the 89 can only come from the saved one.
  rt::clearError();
  EXPECT_EQ(show(15, "Record Changed by Another Station").text, "This record was changed by another station.");

  // A long driver message is cut so that the whole error text is 150 characters.
  rt::failDriver("1234", QString(200, 'm'), "x.tps");
  const QString text = show(26, "S").text;
  // Skips the 7 characters of "Error: " and drops the closing full stop, leaving just the error
  // text. With 200 letters as the message, the 150 that remain are all message and the code 1234
  // no longer fits.
  const QString error = text.mid(text.indexOf("Error: ") + 7).chopped(1);
  EXPECT_EQ(error.size(), 150);
  EXPECT_EQ(error, QString(150, 'm'));
}

// A warning only tells. Keeping the error for it ends no transaction: not another window's, which waits
// for its user in the middle of its writes while this one's read fails, and whose writes go on in it.
TEST(StandardWarning, KeepingTheErrorForAWarningEndsNoTransaction) {
  rt::test::Sandbox box;
  tvp::RegisterTables();
  tvp::UseTable(tvp::Tunavist);
  {
    rt::WriteTransaction other({&tvp::Tunavist});
    ASSERT_TRUE(other.begun());
    tvp::test::addSong({.id = 1, .title = "Before"});
    rt::fail(rt::err::RecordNotFound);
    tvp::RISaveError();
    EXPECT_EQ(show(35, "Album").text,
              "Error: (Record Not Found (35)) attempting to access a record from the Album file.  Returning to previous window.");
    EXPECT_TRUE(rt::inTransaction());
    // Joins the same transaction as song 1. Had the warning rolled that back, song 2 would have
    // been written on its own and the count below would be 1; had it committed, song 1 would have
    // survived the rollback.
    tvp::test::addSong({.id = 2, .title = "After"});
    other.rollback();
  }
  EXPECT_EQ(tvp::Tunavist.records(), 0) << "the other window's writes went neither in nor out on their own";
  tvp::ReleaseTable(tvp::Tunavist);
}

TEST(StandardWarning, SavedErrorBelongsToTheLogicalThreadThatSavedIt) {
  rt::fail(rt::err::ChangedByOther);
  tvp::RISaveError();
  auto other = rt::Thread::create();
  {
    // Makes the other logical thread the current one for this block; leaving the block returns to
    // the first.
    rt::Thread::Scope in(*other);
    rt::fail(rt::err::NoRecord);
    // The 89 saved by the first thread must neither show here nor be used up here: it is still
    // waiting when the first thread warns below.
    EXPECT_EQ(show(14).text, "An error was experienced during the update of record.  Error: Record Not Available (33).");
  }
  EXPECT_EQ(show(14).text,
            "An error was experienced during the update of record.  Error: Record Changed By Another Station (89).");
}

TEST(StandardWarning, EndingMessagesHaltWithAFailureExitCode) {
  // A null halt means that the warning returns. Warning 2 is listed twice because the answer
  // decides: No halts with "Invalid Key!", Yes goes on.
  struct Case {
    int id;
    int answer;
    const char* halt;
  } cases[] = {{1, rt::ButtonOk, "Invalid File!"},        {2, rt::ButtonNo, "Invalid Key!"},
               {2, rt::ButtonYes, nullptr},               {3, rt::ButtonOk, "Error Rebuilding Key!"},
               {4, rt::ButtonOk, "File Creation Error!"}, {5, rt::ButtonOk, "File Creation Error!"},
               {22, rt::ButtonOk, "File Creation Error!"}, {30, rt::ButtonOk, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rt::test::ScriptedPrompts p;
    p.answer(c.answer);
    try {
      // When the warning throws, control skips both checks and lands in the handler. When it
      // returns, the next line requires that no halt was expected, so neither outcome can pass for
      // the other.
      EXPECT_EQ(tvp::StandardWarning(tvp::Warning(c.id), "tvpdata.tps"), c.answer);
      EXPECT_EQ(c.halt, nullptr);
    } catch (const rt::Halted& h) {
      ASSERT_NE(c.halt, nullptr);
      EXPECT_EQ(h.text, c.halt);
      EXPECT_EQ(h.exitCode, 1);
    }
  }
}

}  // namespace

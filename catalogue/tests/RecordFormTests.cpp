// The form machinery driven without its window, on its three plain members: categories (numbered,
// pre-added at open), media (added at OK, renames carried into songs) and artists (added at OK, primed
// from the album).
#include <QSignalSpy>
#include <limits>
#include <sqlite3.h>

#include "foundation/RecordForm.h"
#include "catalogue/UpdateArtists.h"
#include "catalogue/UpdateCategories.h"
#include "catalogue/UpdateMedia.h"
#include "catalogue/tests/FormFixture.h"
#include "foundation/Settings.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Picture.h"

using namespace tvp;
using namespace tvp::test;

namespace {

using Form = FormTest;

// Signal spies record only what is emitted after they are constructed, so a Watch is made before
// the open() or ok() whose signals a test counts.
struct Watch {
  explicit Watch(RecordForm& f)
      : closed(&f, &RecordForm::closeRequested), focus(&f, &RecordForm::focusControl),
        shown(&f, &RecordForm::redisplay) {}
  QSignalSpy closed, focus, shown;
  // A spy is a list of argument lists, so this is the first argument of the latest focusControl,
  // the control's name. The empty check comes first because last() must not be called on an empty
  // list.
  QString focused() const { return focus.isEmpty() ? QString() : focus.last().at(0).toString(); }
};

}  // namespace

// Both rounds share one table, so the second relies on the first having removed its own record.
// The number is the highest plus one, not the lowest free one: with 2 and 7 stored it is 8, though
// 1 and 3 are free.
TEST_F(Form, ANewCategoryIsPreAddedUnderTheNextNumberAndACancelRemovesItByItsPosition) {
  struct Case {
    std::vector<qint64> existing;
    qint64 expected;
  } const cases[] = {{{}, 1}, {{2, 7}, 8}};
  for (const Case& c : cases) {
    for (qint64 id : c.existing) other->addCategory(id, QStringLiteral("Cat %1").arg(id));
    // What the caller leaves in the buffer goes into the pre-added record, so the buffer starts
    // clean each round.
    CAT().clear();
    {
      RecordForm form(UpdateCategoriesDefinition(), rt::RequestInsert);
      ASSERT_TRUE(form.open());
      EXPECT_EQ(form.caption(), "Add Category");
      EXPECT_EQ(CAT().CategoryID, c.expected);
      EXPECT_EQ(Categories.records(), qint64(c.existing.size()) + 1) << "added at once, so the number is taken";
      // Anything may be in the buffer by the time the window closes: the record added is the one removed.
      if (!c.existing.empty()) loadCategory(c.existing.back());
      form.cancel();
      form.close();
      EXPECT_EQ(form.response(), rt::ResponseCancelled);
    }
    QStringList names;
    for (qint64 id : c.existing) names << QStringLiteral("Cat %1").arg(id);
    // Only the records that existed before may remain. With 2 and 7 stored, a removal by the
    // buffer's content would have taken 7, the record loaded just before the cancel, and left 8
    // behind.
    EXPECT_EQ(other->categoryNames(), names);
  }
}

// A record too damaged to be read keeps its number: a new one is numbered above it wherever it lies, and the
// form opens at once instead of failing on the number the damaged record holds.
TEST_F(Form, ANewCategoryIsNumberedAboveADamagedRecordWhereverItLies) {
  struct Case {
    const char* what;
    std::vector<qint64> existing;
    qint64 damaged;
    qint64 expected;
  } const cases[] = {{"an empty table", {}, 0, 1},
                     {"the highest damaged", {2, 7}, 7, 8},
                     {"the first damaged", {2, 7}, 2, 8},
                     {"the only record damaged", {3}, 3, 4}};
  // A second, plain SQL connection is needed because damage of this kind cannot be stored through
  // the record buffer. It also empties the table between cases.
  auto raw = rt::Connection::open(Categories.physicalName(), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(raw);
  const QString table = rt::quoted(Categories.sqlTable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(raw->exec("DELETE FROM " + table));
    for (qint64 id : c.existing) other->addCategory(id, QStringLiteral("Cat %1").arg(id));
    // Only the Category column is spoiled and CategoryID stays intact, so the number can still be
    // counted. With 2 and 7 stored and 7 damaged, the new number must be 8; numbering from the
    // last readable record would give 3. A damaged value of 0 means the case has no such record.
    if (c.damaged) ASSERT_TRUE(raw->exec(QStringLiteral("UPDATE %1 SET Category = x'00ff' WHERE CategoryID = %2").arg(table).arg(c.damaged)));
    CAT().clear();
    RecordForm form(UpdateCategoriesDefinition(), rt::RequestInsert);
    ASSERT_TRUE(form.open());
    EXPECT_EQ(CAT().CategoryID, c.expected);
    CAT().Category = "New";
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted);
    form.close();
  }
}

// A new category takes a number a song can hold: a free one below once the highest is at the top of that
// range, whatever a category past it holds. With every number taken the form says so by the Auto Increment
// warning, and Cancel leaves nothing added.
TEST_F(Form, ANewCategoryTakesANumberASongCanHoldOrTheFormSaysTheFileIsFull) {
  // The limit is that of a signed 32-bit number, 2147483647, while category numbers themselves are
  // 64-bit here. A category may therefore lie above the limit, as 5000000000 does below.
  constexpr qint64 top = std::numeric_limits<qint32>::max();
  struct Case {
    const char* what;
    std::vector<qint64> existing;
    qint64 last;      // the highest number the form may give; 0: as the form gives
    // First case: one above the top does not fit, so the lowest free number, 3, is taken. Second:
    // 5000000000 is outside the range and does not count, which leaves 1 as the highest and gives
    // 2. Third: the range is cut to 1 to 3 and all three are stored, so there is nothing to give.
    qint64 expected;  // 0: none
  } const cases[] = {{"the highest at the top", {1, 2, top}, 0, 3},
                     {"a category past what a song holds", {1, 5000000000}, 0, 2},
                     {"every number taken", {1, 2, 3}, 3, 0}};
  auto raw = rt::Connection::open(Categories.physicalName(), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(raw);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(raw->exec("DELETE FROM " + rt::quoted(Categories.sqlTable())));
    for (qint64 id : c.existing) other->addCategory(id, QStringLiteral("Cat %1").arg(id));
    FormDefinition d = UpdateCategoriesDefinition();
    // Lowering the end of the range lets three records fill it; filling the real range would take
    // over two billion.
    if (c.last) d.numbering.last = c.last;
    CAT().clear();
    RecordForm form(d, rt::RequestInsert);
    if (!c.expected) {
      // The warning comes up inside open(), so its answer has to be queued beforehand.
      prompts.answer(rt::ButtonCancel);
      EXPECT_FALSE(form.open());
      // This has to be an ASSERT, since back() on an empty list is undefined.
      ASSERT_FALSE(prompts.shown().empty());
      EXPECT_EQ(prompts.shown().back().caption, "Auto Increment Error");
      EXPECT_EQ(prompts.shown().back().text,
                "Attempts to automatically number this record have failed.  Error: File Is Full: No Free Number Left (91).");
      EXPECT_EQ(Categories.records(), qint64(c.existing.size()));
      continue;
    }
    ASSERT_TRUE(form.open());
    EXPECT_EQ(CAT().CategoryID, c.expected);
    CAT().Category = "New";
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted);
    form.close();
  }
}

// Three forms run in turn. The insert saves Jazz, a change of record 4 recalls it and saves Blues,
// and a third form recalls Blues. The recalled text thus outlives the form that saved it, and a
// change updates it just as an insert does.
TEST_F(Form, OkWritesTheNewCategoryAndTheRecallKeyBringsBackTheLastOneSaved) {
  other->addCategory(4, "Rock");
  CAT().clear();
  {
    RecordForm form(UpdateCategoriesDefinition(), rt::RequestInsert);
    Watch w(form);
    ASSERT_TRUE(form.open());
    CAT().Category = "Jazz";
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted);
    EXPECT_EQ(w.closed.count(), 1);
    form.close();
  }
  // The names come back in name order, not number order: Jazz was added after Rock and still
  // stands first.
  EXPECT_EQ(other->categoryNames(), QStringList({"Jazz", "Rock"}));

  loadCategory(4);
  RecordForm change(UpdateCategoriesDefinition(), rt::RequestChange);
  Watch w(change);
  ASSERT_TRUE(change.open());
  EXPECT_EQ(change.caption(), "Change Category");
  change.RecallField("CAT:Category");
  EXPECT_EQ(CAT().Category.text(), "Jazz");
  EXPECT_EQ(w.shown.count(), 1);
  CAT().Category = "Blues";
  change.ok();
  EXPECT_EQ(change.response(), rt::ResponseCompleted);

  loadCategory(4);
  RecordForm again(UpdateCategoriesDefinition(), rt::RequestChange);
  ASSERT_TRUE(again.open());
  // Record 4 already holds Blues from the save above, so the buffer is overwritten first.
  // Otherwise the check below would pass even if the recall did nothing.
  CAT().Category = "";
  again.RecallField("CAT:Category");
  EXPECT_EQ(CAT().Category.text(), "Blues");
}

TEST_F(Form, APreAddThatKeepsFailingAsksWarning25AndCancelGivesUpWithoutOpening) {
  other->addCategory(1, "Rock");
  // The caller's priming makes every add a duplicate.
  CAT().clear();
  CAT().Category = "Rock";
  // Retry runs the add again, which meets the same duplicate and asks a second time; Cancel then
  // ends it. That is why two equal captions are expected below.
  prompts.answer(rt::ButtonRetry).answer(rt::ButtonCancel);
  RecordForm form(UpdateCategoriesDefinition(), rt::RequestInsert);
  EXPECT_FALSE(form.open());
  EXPECT_EQ(form.response(), rt::ResponseCancelled);
  EXPECT_EQ(prompts.captions(), QStringList({"Auto Increment Error", "Auto Increment Error"}));
  form.close();
  EXPECT_EQ(other->categoryNames(), QStringList({"Rock"}));
}

// Every case must leave the tables as it found them, because the later cases run on the same
// records. The typed text differs from the stored name only in upper and lower case, which shows
// that the unique keys ignore case.
TEST_F(Form, ADuplicateKeyIsNamedAndTheFormStaysOpenOnItsEntry) {
  other->addCategory(1, "Rock");
  other->addCategory(2, "Pop");
  other->addMedium("CD");
  other->addArtist("ABBA");
  other->addArtist("Cream");
  struct Case {
    const char* what;
    std::function<FormDefinition()> definition;
    int request;
    std::function<void()> prepare;  // the record the list hands over
    const char* typed;
    // The key is named as the message shows it: a prefixed key name for categories and media,
    // plain Artists for artists.
    const char* key;
    std::function<QStringList()> stored;
    QStringList expected;
  } const cases[] = {
      {"new category", UpdateCategoriesDefinition, rt::RequestInsert, [] { CAT().clear(); }, "rock",
       "CAT:KeyCategory", [&] { return other->categoryNames(); }, {"Pop", "Rock"}},
      {"renamed category", UpdateCategoriesDefinition, rt::RequestChange, [&] { loadCategory(2); }, "ROCK",
       "CAT:KeyCategory", [&] { return other->categoryNames(); }, {"Pop", "Rock"}},
      {"new medium in other letters", UpdateMediaDefinition, rt::RequestInsert, [] { MED().clear(); }, "cd",
       "MED:KeyMedia", [&] { return other->mediaNames(); }, {"CD"}},
      {"new artist in other letters", UpdateArtistsDefinition, rt::RequestInsert, [] { ART().clear(); }, "abba", "Artists",
       [&] { return other->artistNames(); }, {"ABBA", "Cream"}},
      {"renamed artist", UpdateArtistsDefinition, rt::RequestChange, [&] { loadArtist("Cream"); }, "Abba", "Artists",
       [&] { return other->artistNames(); }, {"ABBA", "Cream"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    prompts.answer(rt::ButtonOk);
    RecordForm form(c.definition(), c.request);
    Watch w(form);
    ASSERT_TRUE(form.open());
    // Setting the field through the first control's field name lets one loop serve all three
    // tables.
    form.record().set(form.definition().controls.front().field, rt::Value(c.typed));
    form.ok();
    EXPECT_EQ(texts().last(), QStringLiteral("Adding this record creates a duplicate entry for the key: ") + c.key);
    EXPECT_EQ(w.closed.count(), 0);
    EXPECT_EQ(w.focused(), form.definition().controls.front().name);
    // The response stays cancelled until a save succeeds, so a refused OK followed by closing the
    // window reports nothing done.
    EXPECT_EQ(form.response(), rt::ResponseCancelled);
    // For the new category this cancel also removes the record pre-added at open; without it the
    // comparison of stored names below would find one too many.
    form.cancel();
    form.close();
    EXPECT_EQ(c.stored(), c.expected) << "nothing written, nothing left behind";
  }
}

TEST_F(Form, OkOnAnUnchangedRecordWritesNothingAndStillCompletes) {
  other->addCategory(3, "Rock");
  loadCategory(3);
  RecordForm form(UpdateCategoriesDefinition(), rt::RequestChange);
  ASSERT_TRUE(form.open());
  // Had the form written, this change would have been refused or overwritten.
  other->renameCategory(3, "Changed meanwhile");
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  EXPECT_EQ(other->categoryNames(), QStringList({"Changed meanwhile"}));
}

TEST_F(Form, AChangeByAnotherStationMeanwhileShowsTheStoredRecordAndTheRecallKeyBringsBackTheUsersText) {
  other->addCategory(3, "Rock");
  loadCategory(3);
  RecordForm form(UpdateCategoriesDefinition(), rt::RequestChange);
  Watch w(form);
  ASSERT_TRUE(form.open());
  // The order matters: the form has read Rock, the file now says Hard Rock, and only then does the
  // user type. OK finds that the stored record is no longer the one it read and refuses to write.
  other->renameCategory(3, "Hard Rock");
  CAT().Category = "Soft Rock";
  prompts.answer(rt::ButtonOk);
  form.ok();
  EXPECT_EQ(prompts.captions(), QStringList({"Record Was Not Updated"}));
  EXPECT_EQ(CAT().Category.text(), "Hard Rock");
  // At least one redisplay is required, since the buffer was replaced behind the controls; more
  // than one does no harm.
  EXPECT_GE(w.shown.count(), 1);
  EXPECT_EQ(w.closed.count(), 0);
  EXPECT_EQ(w.focused(), "CAT:Category");
  EXPECT_EQ(other->categoryNames(), QStringList({"Hard Rock"}));

  // Here the recall key gives back the text that was just refused, not the last one saved, so the
  // user need not type it again.
  form.RecallField("CAT:Category");
  EXPECT_EQ(CAT().Category.text(), "Soft Rock");
  // This time the save goes through: the refusal made Hard Rock the record the form starts from,
  // and the file still holds it.
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  EXPECT_EQ(other->categoryNames(), QStringList({"Soft Rock"}));
}

TEST_F(Form, ARenamedMediumIsCarriedIntoEverySongThatHadTheOldName) {
  other->addMedium("CD");
  other->addMedium("LP");
  other->addSong(1, "LP", 0);
  other->addSong(2, "CD", 0);
  // This song spells the medium in small letters, so the rename has to find its songs without
  // regard to case. Song 2 has another medium and must stay as it is.
  other->addSong(3, "lp", 0);
  loadMedium("LP");
  RecordForm form(UpdateMediaDefinition(), rt::RequestChange);
  ASSERT_TRUE(form.open());
  EXPECT_EQ(form.caption(), "Changing Media Format");
  MED().Media = "Vinyl";
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  EXPECT_EQ(other->mediaNames(), QStringList({"CD", "Vinyl"}));
  EXPECT_EQ(other->songMedia(), QStringList({"Vinyl", "CD", "Vinyl"}));
}

TEST_F(Form, NewMediaAndArtistsAreAddedOnlyAtOkAndANewArtistStartsAsTheAlbumsArtist) {
  MED().clear();
  {
    RecordForm form(UpdateMediaDefinition(), rt::RequestInsert);
    ASSERT_TRUE(form.open());
    EXPECT_EQ(form.caption(), "Adding Media Format");
    MED().Media = "Minidisc";
    // Nothing was pre-added for a medium, so the cancel has no record to take back and the table
    // stays empty.
    form.cancel();
    form.close();
  }
  EXPECT_EQ(Media.records(), 0);

  // The album buffer is filled before the form opens, because the new artist's name is taken from
  // it at open.
  ALB().Artist = "Cream";
  ART().clear();
  UpdateArtistsForm form(UpdateArtistsDefinition(), rt::RequestInsert);
  ASSERT_TRUE(form.open());
  EXPECT_EQ(form.caption(), "Add Artist");
  EXPECT_EQ(ART().Artist.text(), "Cream");
  EXPECT_EQ(Artists.records(), 0);
  // Nothing is typed: the name taken from the album is enough for OK to add the artist.
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  EXPECT_EQ(other->artistNames(), QStringList({"Cream"}));
}

// The cases share their records and their order matters. Category 1 is first kept by a refusal and
// later deleted, and the refused deletes must leave Pop, Jazz and LP for the final check. A delete
// in use asks three times: the confirmation, the integrity error, and whether to try again. Yes to
// the last repeats only the second and third questions, so that case needs five answers.
TEST_F(Form, ADeleteAsksFirstAndIsRefusedWhileRecordsUseTheCategoryOrMedium) {
  other->addCategory(1, "Rock");
  other->addCategory(2, "Pop");
  other->addCategory(3, "Jazz");
  other->addAlbum(10, 2);
  other->addSong(20, "LP", 3);
  other->addMedium("CD");
  other->addMedium("LP");
  const int ok = rt::ButtonOk, cancel = rt::ButtonCancel, yes = rt::ButtonYes, no = rt::ButtonNo;
  struct Case {
    const char* what;
    std::function<void()> load;
    std::function<FormDefinition()> definition;
    std::vector<int> answers;
    int response;
    QStringList captions;
  } const cases[] = {
      {"refused by the user", [&] { loadCategory(1); }, UpdateCategoriesDefinition, {cancel}, rt::ResponseCancelled,
       {"Confirm Delete"}},
      {"category an album uses", [&] { loadCategory(2); }, UpdateCategoriesDefinition, {ok, ok, no},
       rt::ResponseCancelled, {"Confirm Delete", "Referential Integrity Delete Error", "Record Update Error"}},
      {"category a song uses, tried again", [&] { loadCategory(3); }, UpdateCategoriesDefinition,
       {ok, ok, yes, ok, cancel}, rt::ResponseCancelled,
       {"Confirm Delete", "Referential Integrity Delete Error", "Record Update Error",
        "Referential Integrity Delete Error", "Record Update Error"}},
      {"medium a song uses", [&] { loadMedium("LP"); }, UpdateMediaDefinition, {ok, ok, no}, rt::ResponseCancelled,
       {"Confirm Delete", "Referential Integrity Delete Error", "Record Update Error"}},
      {"confirmed", [&] { loadCategory(1); }, UpdateCategoriesDefinition, {ok}, rt::ResponseCompleted,
       {"Confirm Delete"}},
      {"medium nobody uses", [&] { loadMedium("CD"); }, UpdateMediaDefinition, {ok}, rt::ResponseCompleted,
       {"Confirm Delete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.load();
    // Each case has a script of its own, so captions() and done() speak of that case alone. It
    // must be ready before open(), which runs the whole delete, and done() proves that no question
    // was left out.
    rt::test::ScriptedPrompts script;
    for (int a : c.answers) script.answer(a);
    RecordForm form(c.definition(), rt::RequestDelete);
    EXPECT_FALSE(form.open()) << "a delete never opens the window";
    EXPECT_EQ(form.response(), c.response);
    EXPECT_EQ(script.captions(), c.captions);
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(other->categoryNames(), QStringList({"Jazz", "Pop"}));
  EXPECT_EQ(other->mediaNames(), QStringList({"LP"}));
}

TEST_F(Form, AFailedUpdateOffersToTryAgainToCloseOrToStay) {
  other->addCategory(3, "Rock");
  // Another station holds the categories file in a write transaction for the whole test.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Categories.physicalName().toUtf8().constData(), &db), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock without changing anything. Other connections can
  // still read, so the form opens normally, but none can start a write, so the failure comes at
  // OK. The category is added earlier because it could not be added once the lock is held.
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  loadCategory(3);
  RecordForm form(UpdateCategoriesDefinition(), rt::RequestChange);
  Watch w(form);
  ASSERT_TRUE(form.open());
  CAT().Category = "Pop";
  // Each failed try asks twice: OK acknowledges the framing error, then the update error offers
  // the choice. Yes tries again and fails the same way, and Cancel stays in the form, which makes
  // four questions for a single ok().
  prompts.answer(rt::ButtonOk).answer(rt::ButtonYes).answer(rt::ButtonOk).answer(rt::ButtonCancel);
  form.ok();
  EXPECT_EQ(prompts.captions(), QStringList({"Transaction Framing Error", "Record Update Error",
                                             "Transaction Framing Error", "Record Update Error"}));
  EXPECT_EQ(w.closed.count(), 0) << "Cancel returns to the form";
  EXPECT_EQ(w.focused(), "CAT:Category");

  // The lock is still held, so the second OK fails as well; this time the choice is No.
  prompts.answer(rt::ButtonOk).answer(rt::ButtonNo);
  form.ok();
  EXPECT_EQ(w.closed.count(), 1) << "No closes it";
  EXPECT_EQ(form.response(), rt::ResponseCancelled);

  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(other->categoryNames(), QStringList({"Rock"}));
}

// The form is never opened here: the pictures are already replaced once it is constructed, so the
// setting must be in place before that. The trailing space of the first format has to be dropped
// and the leading @ added.
TEST_F(Form, ADatePictureOfAControlBecomesTheUsersDateFormatYearOnlyWhileItIsBlank) {
  const struct {
    const char* dateFormat;
    const char* picture;
  } cases[] = {{"n4b ", "@n4b"}, {"", "@n4b"}, {"d2", "@d2"}};
  for (const auto& c : cases) {
    AppSettings.DateFormat = QString::fromLatin1(c.dateFormat);
    FormDefinition d = UpdateCategoriesDefinition();
    // The first two are date pictures, one without the @ and with a capital D, and both must be
    // replaced. The text and number pictures must come through untouched.
    d.controls = {{"a", {}, "@d17", {}}, {"b", {}, "D2", {}}, {"c", {}, "@s30", {}}, {"d", {}, "@n3", {}}};
    RecordForm form(d, rt::RequestChange);
    QStringList pictures;
    for (const FormControl& f : form.definition().controls) pictures << f.picture;
    EXPECT_EQ(pictures, QStringList({c.picture, c.picture, "@s30", "@n3"})) << c.dateFormat;
  }
  // A year typed under a blank format is kept as that year.
  AppSettings.DateFormat.clear();
  EXPECT_EQ(rt::deformatPicture("1999", QLatin1Char('@') + DatePicture()).toInt(), 1999);
}

TEST_F(Form, TheOkPassRunsEveryControlsCheckAndStopsOnTheOneThatRefuses) {
  QStringList checked;
  bool refuse = true;
  // The first check needs the form, but the form is built from the definition that holds the
  // check. The pointer breaks this circle and is set before open(), so before a check can run.
  RecordForm* running = nullptr;
  FormDefinition d = UpdateCategoriesDefinition();
  d.controls = {{"first", "CAT:Category", "@s30", [&] {
                   checked << (running->validatingAll() ? "first in the pass" : "first");
                   return true;
                 }},
                {"second", {}, {}, [&] {
                   checked << "second";
                   return !refuse;
                 }}};
  CAT().clear();
  RecordForm form(d, rt::RequestInsert);
  running = &form;
  Watch w(form);
  ASSERT_TRUE(form.open());
  CAT().Category = "Rock";
  form.ok();
  // The pass goes in control order, and the first check sees validatingAll() as true. It must be
  // false again after the refusal, or later checks of a single control would take themselves for
  // part of a pass.
  EXPECT_EQ(checked, QStringList({"first in the pass", "second"}));
  EXPECT_EQ(w.focused(), "second");
  EXPECT_EQ(w.closed.count(), 0);
  EXPECT_FALSE(form.validatingAll());
  EXPECT_EQ(other->values(other->categories, CategoriesRecord::KeyCategoryID, "Category"), QStringList({""}))
      << "nothing written over the pre-added record";

  // The check captured this variable by reference, so the same open form now accepts and its
  // second OK can save.
  refuse = false;
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  EXPECT_EQ(other->categoryNames(), QStringList({"Rock"}));
}

namespace {

// A member that names each new record after its number and may hold the save back.
class NamingForm : public RecordForm {
 public:
  using RecordForm::RecordForm;
  // Runs inside the first try, after the number is chosen and before the record is added: the
  // moment in which another station can take that number.
  std::function<void()> duringFirstTry;
  int tries = 0;
  bool allowSave = false;

 protected:
  // Called once for each try, with the number already in the buffer. The name is therefore built
  // anew each time and cannot keep a number that was lost to another station.
  bool primeTry() override {
    if (++tries == 1 && duringFirstTry) duringFirstTry();
    CAT().Category = QStringLiteral("New %1").arg(CAT().CategoryID);
    return true;
  }
  // Returning false stops OK before it completes, and the form stays open.
  bool beforeSave() override { return allowSave; }
};

}  // namespace

TEST_F(Form, TwoStationsNumberingAtOnceCollideAndTheRetryTakesTheNextNumber) {
  other->addCategory(1, "Rock");
  CAT().clear();
  NamingForm form(UpdateCategoriesDefinition(), rt::RequestInsert);
  // With 1 stored the form picks 2, then this hook gives 2 to Pop and the add collides. The second
  // try picks 3, hence two tries and the name New 3. The hook must be set before open(), where the
  // numbering happens.
  form.duringFirstTry = [&] { other->addCategory(2, "Pop"); };
  Watch w(form);
  ASSERT_TRUE(form.open());
  EXPECT_EQ(form.tries, 2);
  EXPECT_EQ(CAT().CategoryID, 3);
  EXPECT_EQ(CAT().Category.text(), "New 3");
  form.ok();
  EXPECT_EQ(w.closed.count(), 0) << "the member held the save back";
  form.allowSave = true;
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  EXPECT_EQ(other->categoryNames(), QStringList({"New 3", "Pop", "Rock"}));
}

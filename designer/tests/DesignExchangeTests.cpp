/*
 * Checks that tagged designs can be exported to an exchange file and imported into a catalogue,
 * both through the functions directly and through the two windows. The fixture stores designs,
 * tags them and exports them; the tests then read the layout rows back and compare them with the
 * rows stored. The current record, the tags, the chosen exchange file and the library tables are
 * shared state outside the fixture, so tables are taken before use and released afterwards, and
 * tags and file are cleared after each test. Failure cases check what is left behind as well as
 * the result reported.
 */
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "designer/DesignExchange.h"
#include "designer/tests/DesignerFixture.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Paths.h"

namespace bandlay::test {
namespace {

// Leaves out the design number on purpose: an imported copy gets a new number, yet its rows must
// still compare equal to the source's.
struct Row {
  qint32 sequence;
  QString type;
  int bcType;
  QByteArray data;
  bool operator==(const Row&) const = default;
};

// A design's stored rows as they lie in the table, in sequence order.
std::vector<Row> rowsOf(rt::Table& contents, qint32 design) {
  std::vector<Row> out;
  ContentsRecord c(contents);
  c.DesignNumber = design;
  // Starting at sequence 0 places the cursor before the design's first row. The key groups rows by
  // design, so the loop can stop at the first row of another design; a design without rows gives
  // an empty vector.
  c.SequenceNumber = 0;
  rt::Cursor cursor(contents, ContentsRecord::DesignNumberSeq);
  cursor.set(c);
  while (cursor.next(c) && c.DesignNumber == design)
    out.push_back({c.SequenceNumber, c.RecordType.text(), c.BCType, fromTheData(c.TheData.text())});
  return out;
}

// Builds one detail band whose controls differ only in x: three controls lie at 0, 100 and 200.
// That keeps their stored rows distinct, so a lost or reordered row shows up in a comparison.
DesignLayout layoutWith(const QString& field, int controls) {
  DesignLayout design;
  DesignBand detail{BandDetail, {}, {}};
  detail.band.slot = 4;
  for (int i = 0; i < controls; ++i) {
    DesignBand::Control c{KindField, {}};
    c.record.fieldName = field;
    c.record.text = QStringLiteral("@N9.2");
    c.record.x = 100 * i;
    detail.controls.push_back(c);
  }
  design.bands = {detail};
  return design;
}

class DesignExchange : public DesignerFixture {
 protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    exchange = rt::Paths::dataFile(QStringLiteral("designs.tps"));
  }
  void TearDown() override {
    // Tags and the exchange file are let go before the base class closes the tables, the exchange
    // tables among them.
    ClearDesignTags();
    CloseExchangeFile();
    DesignerFixture::TearDown();
  }
  // Works through the current design record, which the toggle reads. Being a toggle, a second call
  // for a design that is still tagged would take the tag off again.
  void tag(qint32 design) {
    R_D().DesignNumber = design;
    ToggleDesignTag();
  }
  std::vector<ExchangeFailure> exportTagged(ExportMode mode) {
    SetExchangeFile(exchange);
    for (rt::Table* t : {&R_Design, &Contents}) UseDesignerTable(*t);
    auto failures = ExportTaggedDesigns(mode, {});
    for (rt::Table* t : {&Contents, &R_Design}) ReleaseDesignerTable(*t);
    return failures;
  }
  // The source catalogue's designs, by number.
  std::map<qint32, std::vector<Row>> source;
  QString exchange;
};

TEST_F(DesignExchange, DesignsTravelWholeIntoAnotherCatalogueUnderNewNumbers) {
  storeDesign(1, QStringLiteral("Songs"), 3, QStringLiteral("Plain"), layoutWith(QStringLiteral("TUN:Title"), 2));
  storeDesign(2, QStringLiteral("Albums"), 7, QStringLiteral("Wide"), layoutWith(QStringLiteral("ALB:Album"), 3));
  // A design without any bands, to cover the smallest layout that has to travel.
  storeDesign(1, QStringLiteral("Songs"), 9, QStringLiteral("Empty"), DesignLayout{});
  UseDesignerTable(Contents);
  for (qint32 d : {3, 7, 9}) source[d] = rowsOf(Contents, d);
  ReleaseDesignerTable(Contents);

  // Tagged out of numeric order, and with two report types, so that one file has to hold designs
  // of both.
  tag(7), tag(3);
  EXPECT_TRUE(exportTagged(ExportMode::NewFile).empty());
  EXPECT_TRUE(TaggedDesigns().empty());
  tag(9);
  EXPECT_TRUE(exportTagged(ExportMode::Append).empty());
  // The same design appended again is refused by the file's keys, and its first copy stays whole.
  tag(3);
  const auto again = exportTagged(ExportMode::Append);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].code, rt::err::DuplicateKey);

  // Another catalogue with a design of its own numbered 12.
  setLayoutfileName(QStringLiteral("other_layout.tps"));
  SETRPTDESFILENAMES();
  storeDesign(1, QStringLiteral("Songs"), 12, QStringLiteral("Mine"), layoutWith(QStringLiteral("TUN:Artist"), 1));

  ASSERT_TRUE(OpenExchangeFile(exchange));
  for (rt::Table* t : {&R_Design, &Contents, &R_Types}) UseDesignerTable(*t);
  const auto songs = ExchangeDesignsOfType(1);
  // Designs 3 and 9 are of type 1; design 7 is of type 2 and must not be listed.
  ASSERT_EQ(songs.size(), 2u);
  EXPECT_EQ(songs[0].name, QStringLiteral("Empty"));  // by name
  EXPECT_EQ(songs[1].name, QStringLiteral("Plain"));
  // Equal rows here also show that the refused second append added nothing to design 3.
  EXPECT_EQ(rowsOf(E_Content, 3), source[3]);

  // New numbers follow the catalogue's highest, 12, so 3, 7 and 9 become 13, 14 and 15.
  qint32 expected = 13;
  for (qint32 from : {3, 7, 9}) {
    const Imported done = ImportDesign(from, QString());
    ASSERT_EQ(done.result, ImportResult::Imported) << from;
    EXPECT_EQ(done.design.number, expected);
    std::vector<Row> want = source[from];
    EXPECT_EQ(rowsOf(Contents, expected), want);
    ++expected;
  }
  R_DesignRecord d(R_Design);
  // Number 14 is the second import, which was design 7 in the source.
  d.DesignNumber = 14;
  ASSERT_TRUE(R_Design.get(d, R_DesignRecord::DesignNumberKey));
  EXPECT_EQ(d.TypeNumber, 2);
  EXPECT_EQ(d.DesignName.text(), QStringLiteral("Wide"));

  // A name the type has already, in any letter case, is refused; another name takes the next number.
  EXPECT_EQ(ImportDesign(3, QStringLiteral("MINE")).result, ImportResult::Exists);
  // With an empty name the import uses the stored one, "Plain", which the loop above has already
  // brought in as 13.
  EXPECT_EQ(ImportDesign(3, QString()).result, ImportResult::Exists);
  const Imported copy = ImportDesign(3, QStringLiteral("Plain again"));
  EXPECT_EQ(copy.result, ImportResult::Imported);
  // The two refused imports used up no number: 15 was the last taken, so this copy gets 16.
  EXPECT_EQ(copy.design.number, 16);
  for (rt::Table* t : {&R_Types, &Contents, &R_Design}) ReleaseDesignerTable(*t);
}

TEST_F(DesignExchange, NewFileReplacesWhatTheFileHeldAndAFailedRecordLeavesNoHalfDesign) {
  storeDesign(1, QStringLiteral("Songs"), 3, QStringLiteral("Plain"), layoutWith(QStringLiteral("TUN:Title"), 2));
  storeDesign(1, QStringLiteral("Songs"), 4, QStringLiteral("Other"), layoutWith(QStringLiteral("TUN:Title"), 1));
  tag(3);
  ASSERT_TRUE(exportTagged(ExportMode::NewFile).empty());
  tag(4);
  ASSERT_TRUE(exportTagged(ExportMode::NewFile).empty());
  ASSERT_TRUE(OpenExchangeFile(exchange));
  EXPECT_EQ(E_Design.records(), 1);
  EXPECT_TRUE(rowsOf(E_Content, 3).empty());

  // The import's copy of the layout records fails part way: neither the design nor a record stays.
  for (rt::Table* t : {&R_Design, &Contents}) UseDesignerTable(*t);
  // Counted before the clashing record is added, which is why the check on Contents below expects
  // one more.
  const qint64 designs = R_Design.records(), records = Contents.records();
  ContentsRecord clash(Contents);
  // The highest design is 4, so the import will take 5. This record sits in Contents alone, with
  // no design record to move the numbering on, and so the copy runs into it at sequence 2.
  clash.DesignNumber = 5, clash.SequenceNumber = 2, clash.RecordType = QStringLiteral("C");
  ASSERT_TRUE(Contents.add(clash));
  const Imported failed = ImportDesign(4, QStringLiteral("Other copy"));
  EXPECT_EQ(failed.result, ImportResult::Failed);
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey);
  EXPECT_EQ(R_Design.records(), designs);
  EXPECT_EQ(Contents.records(), records + 1);
  for (rt::Table* t : {&Contents, &R_Design}) ReleaseDesignerTable(*t);
}

TEST_F(DesignExchange, AFileThatHoldsNoDesignsIsToldAndLeftAsItWas) {
  storeDesign(1, QStringLiteral("Songs"), 3, QStringLiteral("Plain"), layoutWith(QStringLiteral("TUN:Title"), 1));
  const QString foreign = rt::Paths::dataFile(QStringLiteral("notes.txt"));
  QFile f(foreign);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a data file\n");
  f.close();

  // Append into a file that does not exist reports the design and creates nothing.
  tag(3);
  SetExchangeFile(exchange);
  const auto failures = exportTagged(ExportMode::Append);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].code, rt::err::NotFound);
  EXPECT_FALSE(QFile::exists(exchange));

  rt::test::ScriptedPrompts script;
  // The foreign file is picked, its message acknowledged, and the file prompt that follows is left
  // empty, which ends the import. That makes the three prompts counted below.
  script.answerFile(foreign).answer(rt::ButtonOk).answerFile(QString());
  RegisterDesignExchange();
  rt::Procedures::call(QStringLiteral("ImportDesigns"));
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Import Layouts"));
  EXPECT_TRUE(script.shown()[1].text.startsWith(foreign));
  QFile after(foreign);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), QByteArray("not a data file\n"));
}

TEST_F(DesignExchange, TheWindowsExportTaggedDesignsAndRefuseANameThatExists) {
  storeDesign(1, QStringLiteral("Songs"), 3, QStringLiteral("Plain"), layoutWith(QStringLiteral("TUN:Title"), 1));
  storeDesign(1, QStringLiteral("Songs"), 4, QStringLiteral("Other"), layoutWith(QStringLiteral("TUN:Title"), 1));
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk);
  // Set up before the procedure is called, since the steps have to run while its window is open.
  rt::test::onNextModal([this](QDialog* d) {
    rt::test::type(d, QStringLiteral("FileName"), exchange);
    rt::test::click(d, QStringLiteral("NewFile"));  // nothing tagged yet
    auto* designs = d->findChild<QListWidget*>(QStringLiteral("Designs"));
    designs->setCurrentRow(0);
    // A double click tags the row and moves the selection on, here from row 0 to row 1. The next
    // export therefore finds one design.
    emit designs->itemDoubleClicked(designs->item(0));
    EXPECT_EQ(designs->currentRow(), 1);
    rt::test::click(d, QStringLiteral("NewFile"));
    rt::test::click(d, QStringLiteral("Close"));
  });
  RegisterDesignExchange();
  rt::Procedures::call(QStringLiteral("ExportDesigns"));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QStringLiteral("No design selected - nothing to export"));

  script.answerFile(exchange).answer(rt::ButtonOk);
  rt::test::onNextModal([](QDialog* d) {
    // Only the tagged design reached the file, though the catalogue holds two.
    EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("Designs"))->count(), 1);
    rt::test::click(d, QStringLiteral("Import"));
    rt::test::click(d, QStringLiteral("Close"));
  });
  rt::Procedures::call(QStringLiteral("ImportDesigns"));
  // The same script serves both windows: the first prompt is the export's message, the second the
  // file choice, the third the refusal.
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[2].caption, QStringLiteral("Plain Design already exists"));
  EXPECT_EQ(script.shown()[2].text, QStringLiteral("The design already exists.  Please type in a new name and try again"));
  EXPECT_TRUE(script.done());
}

TEST_F(DesignExchange, AFullPathTypedAndEnteredIsTheExportFile) {
  rt::test::ScriptedPrompts script;  // no file dialog may open
  const QString typed = sandbox.path(QStringLiteral("elsewhere/designs.tps"));
  rt::test::onNextModal([&typed](QDialog* d) {
    auto* file = d->findChild<QLineEdit*>(QStringLiteral("FileName"));
    file->clear();
    file->setFocus();
    QTest::keyClicks(file, typed);
    QTest::keyClick(file, Qt::Key_Return);
    // Return must accept the path without closing the window, and the path must take effect at
    // once, before Close is clicked.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ExchangeFile(), typed);
    EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("NewFile"))->isEnabled());
    rt::test::click(d, QStringLiteral("Close"));
  });
  RegisterDesignExchange();
  rt::Procedures::call(QStringLiteral("ExportDesigns"));
  EXPECT_TRUE(script.shown().empty());
  // The path chosen in the window outlives it, so it is reset here.
  SetExchangeFile(QString());
}

}  // namespace
}  // namespace bandlay::test

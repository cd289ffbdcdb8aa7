#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "designer/DesignExchange.h"
#include "designer/DesignExchangeWindows.h"
#include "designer/tests/DesignerFixture.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace bandlay::test {
namespace {

DesignLayout designWith(int controls) {
  DesignLayout d;
  d.report.fontName = "Arial";
  DesignBand b{BandDetail, {}, {}};
  b.band.slot = SlotFirstDetail;
  for (int i = 0; i < controls; ++i) {
    LayoutControlRecord c;
    c.x = i;
    c.fieldName = QStringLiteral("TUN:F%1").arg(i);
    b.controls.push_back({KindField, c});
  }
  d.bands = {b};
  return d;
}

// Every stored record of a design: sequence, type, kind and the bytes.
std::vector<std::tuple<qint32, QString, int, QString>> records(qint32 design) {
  std::vector<std::tuple<qint32, QString, int, QString>> out;
  UseDesignerTable(Contents);
  ContentsRecord r(Contents);
  r.DesignNumber = design;
  rt::Cursor c(Contents, ContentsRecord::DesignNumberSeq);
  c.set(r);
  while (c.next(r) && r.DesignNumber == design) out.emplace_back(r.SequenceNumber, r.RecordType.text(), r.BCType, r.TheData.text());
  ReleaseDesignerTable(Contents);
  return out;
}

class DesignExchange : public DesignerFixture {
 protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    storeDesign(1, "Songs", 3, "Plain", designWith(2));
    storeDesign(2, "Albums", 7, "Covers", designWith(5));
    storeDesign(1, "Songs", 9, "Wide", designWith(1));
    SetExchangeFileName(sandbox.path("exchange.tps"));
  }
  const ExchangeProgress ignore = [](int, int) {};
};

TEST_F(DesignExchange, DesignsTravelByteForByteUnderNewNumbers) {
  const auto before3 = records(3), before7 = records(7), before9 = records(9);
  std::vector<int> percents;
  EXPECT_EQ(ExportDesigns({3, 7}, true, [&](int percent, int) { percents.push_back(percent); }), 2);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(ExportDesigns({9}, false, ignore), 1);
  EXPECT_EQ(ExchangeDesigns(1), (std::vector<std::pair<qint32, QString>>{{3, "Plain"}, {9, "Wide"}}));

  rt::test::Sandbox other;  // another installation, its layout file holding designs up to 12
  SetExchangeFileName(sandbox.path("exchange.tps"));
  storeDesign(1, "Songs", 12, "Mine", designWith(1));
  EXPECT_EQ(ImportDesign(3, {}, ignore), 13);
  EXPECT_EQ(ImportDesign(7, {}, ignore), 14);
  EXPECT_EQ(ImportDesign(9, "Wide copy", ignore), 15);
  EXPECT_EQ(records(13), before3);
  EXPECT_EQ(records(14), before7);
  EXPECT_EQ(records(15), before9);
  UseDesignerTable(R_Design);
  R_DesignRecord d(R_Design);
  d.DesignNumber = 15;
  ASSERT_TRUE(R_Design.get(d, R_DesignRecord::DesignNumberKey));
  EXPECT_EQ(d.TypeNumber, 1);
  EXPECT_EQ(d.DesignName, "Wide copy");
  ReleaseDesignerTable(R_Design);
}

TEST_F(DesignExchange, AnExistingNameIsRefusedWithTheMessage) {
  ASSERT_EQ(ExportDesigns({3}, true, ignore), 1);
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk).answer(rt::ButtonOk);
  EXPECT_EQ(ImportDesign(3, {}, ignore), 0);
  EXPECT_EQ(ImportDesign(3, "WIDE", ignore), 0);  // letter case does not make it another name
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].caption, "Plain Design already exists");
  EXPECT_EQ(script.shown()[0].text, "The design already exists.  Please type in a new name and try again");
  EXPECT_EQ(script.shown()[1].caption, "WIDE Design already exists");
  EXPECT_EQ(ImportDesign(3, "Plain 2", ignore), 10);
}

TEST_F(DesignExchange, FailedExportsAreReportedAndLeaveNoHalfDesign) {
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk).answer(rt::ButtonOk);
  EXPECT_EQ(ExportDesigns({3, 7}, false, ignore), 0);  // append to a file that does not exist
  EXPECT_FALSE(QFile::exists(sandbox.path("exchange.tps")));
  EXPECT_EQ(script.captions(), (QStringList{"Error in Export", "Error in Export"}));
  EXPECT_TRUE(script.shown()[0].text.startsWith("Can not export the design, error: 2, "));

  ASSERT_EQ(ExportDesigns({3}, true, ignore), 1);
  rt::test::ScriptedPrompts again;
  again.answer(rt::ButtonOk);
  EXPECT_EQ(ExportDesigns({3, 9}, false, ignore), 1);  // 3 is in the file already
  EXPECT_TRUE(again.shown().at(0).text.contains("40, "));
  E_Content.open(rt::ReadOnlyShared);
  EXPECT_EQ(E_Content.records(), 1 + 1 + 2 + 1 + 1 + 1);  // 3 once, 9 whole
  E_Content.close();

  EXPECT_EQ(ExportDesigns({7, 42}, true, ignore), 1);  // a new file holds only what it exported; 42 is gone
  EXPECT_TRUE(ExchangeDesigns(1).empty());
  EXPECT_EQ(ExchangeDesigns(2).size(), 1u);
}

TEST_F(DesignExchange, AnUnreadableExchangeFileIsReportedAndNotWrittenInto) {
  sandbox.writeFile("exchange.tps", "not a data file");
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk);
  EXPECT_EQ(ImportDesign(3, {}, ignore), 0);
  EXPECT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(sandbox.readFile("exchange.tps"), "not a data file");
}

TEST(DesignTags, AscendingWithoutDuplicates) {
  DesignTags tags;
  for (qint32 n : {7, 3, 9, 3, 5}) tags.toggle(n);
  EXPECT_EQ(tags.numbers(), (std::vector<qint32>{5, 7, 9}));
  EXPECT_TRUE(tags.isTagged(7));
  EXPECT_FALSE(tags.isTagged(3));
  tags.clear();
  EXPECT_TRUE(tags.numbers().empty());
}

}  // namespace
}  // namespace bandlay::test

namespace bandlay::test {
namespace {

class DesignExchangeWindows : public DesignExchange {};

TEST_F(DesignExchangeWindows, TagExportAndImportThroughTheWindows) {
  rt::test::ScriptedPrompts script;
  script.answerFile(sandbox.path("picked.tps")).answer(rt::ButtonOk);
  rt::test::onNextModal([](QDialog* w) {
    EXPECT_EQ(w->windowTitle(), "Export Layouts");
    EXPECT_FALSE(w->findChild<QPushButton*>("NewFile")->isEnabled());
    rt::test::click(w, "NewFile");  // disabled: nothing happens
    rt::test::click(w, "SelectFile");
    EXPECT_TRUE(w->findChild<QPushButton*>("NewFile")->isEnabled());
    rt::test::click(w, "NewFile");  // nothing tagged: the message
    auto* designs = w->findChild<QListWidget*>("Designs");
    ASSERT_EQ(designs->count(), 2);  // the first report type, "Songs": designs 3 and 9
    designs->setCurrentRow(0);
    rt::test::click(w, "TagUntag");
    EXPECT_EQ(designs->currentRow(), 1);  // the highlight moves on
    rt::test::click(w, "TagUntag");
    EXPECT_EQ(designs->item(0)->checkState(), Qt::Checked);
    rt::test::click(w, "NewFile");
    EXPECT_EQ(designs->item(0)->checkState(), Qt::Unchecked);  // an export empties the tags
    rt::test::click(w, "Close");
  });
  EXPECT_EQ(ExportDesignsWindow(), rt::ResponseCompleted);
  EXPECT_EQ(script.captions(), (QStringList{"Select file to export to", "No design selected"}));
  EXPECT_EQ(ExchangeDesigns(1).size(), 2u);

  rt::test::ScriptedPrompts importing;
  importing.answerFile(sandbox.path("picked.tps"));
  rt::test::onNextModal([](QDialog* w) {
    EXPECT_EQ(w->windowTitle(), "Import Layouts");
    EXPECT_EQ(w->findChild<QListWidget*>("Designs")->count(), 2);
    w->findChild<QLineEdit*>("NewDesignName")->setText("Imported");
    rt::test::click(w, "Import");
    rt::test::click(w, "Close");
  });
  EXPECT_EQ(ImportDesignsWindow(), rt::ResponseCompleted);
  EXPECT_EQ(records(10).size(), records(3).size());

  rt::test::ScriptedPrompts cancelled;
  cancelled.answerFile({});
  EXPECT_EQ(ImportDesignsWindow(), rt::ResponseCancelled);
}

}  // namespace
}  // namespace bandlay::test

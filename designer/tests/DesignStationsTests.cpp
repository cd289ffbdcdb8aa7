// Two stations with one design open: a save over what another station saved since the design was opened
// here is never made unasked. The other station is this test run again as a process of its own on the same
// files, under this account or another.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <iostream>
#include <string>

#include <unistd.h>

#include "designer/Bandlay.h"
#include "designer/DesignerSession.h"
#include "designer/DesignerTables.h"
#include "designer/tests/DesignerBuilder.h"
#include "runtime/store/Connection.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/StationProcess.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/values/Paths.h"

using namespace bandlay;
using namespace bandlay::test;

namespace {

// Set in the process that plays the other station: the data directory it shares with the test, and whether
// it runs under another account.
const char* const kStationDir = "TVP_DESIGN_STATION";

bool otherStation() { return qEnvironmentVariableIsSet(kStationDir); }

const QString ChangedCaption = QStringLiteral("Design Changed by Another Station");
const QString ChangedText = QStringLiteral(
    "Chart\nThis design was saved by another station since you opened or last saved it.  Do you want to save "
    "your layout as a new design, or replace the design the other station saved?");
enum Choice { Closed = 0, SaveAsNew = 1, Replace = 2, Cancel = 3 };

class DesignStations : public ::testing::Test {
 protected:
  void SetUp() override {
    if (otherStation()) {
      rt::Paths::setDataDir(qEnvironmentVariable(kStationDir));
    }
    setRptDes1Name(QStringLiteral("rptdes1.tps"));
    setLayoutfileName(QStringLiteral("r_layout.tps"));
    SETRPTDESFILENAMES();
    DesignerSession::UseTables();
    setSelectReportDialog([](DesignChoice& c) {
      c.type = 1, c.typeName = QStringLiteral("Songs");
      return true;
    });
    // Open Design picks "Chart"; Save Design As names a new design "Chart 2".
    setSaveOpenDesignDialog([](bool save, DesignChoice& c) {
      if (save) {
        addDesign(8, 1, "Chart 2");
        c.design = 8, c.designName = QStringLiteral("Chart 2");
      } else {
        c.type = 1, c.typeName = QStringLiteral("Songs"), c.design = 7, c.designName = QStringLiteral("Chart");
      }
      return true;
    });
    if (otherStation()) return;
    addReportType(1, "Songs");
    BonTypesRecord b(BonTypes);
    b.TypeNumber = 1, b.DetailNumber = 1, b.DetailName = "Song";
    ASSERT_TRUE(BonTypes.add(b));
    // "Chart": its bands and one box in the detail band.
    addDesign(7, 1, "Chart");
    session.New();
    ASSERT_TRUE(place(Box));
    ASSERT_TRUE(session.designer()->SaveDesign(7));
    session.Open();
  }
  void TearDown() override {
    setSelectReportDialog(nullptr);
    setSaveOpenDesignDialog(nullptr);
    DesignerSession::ReleaseTables();
    for (rt::Table* t : {&R_Types, &BonTypes, &AllFields, &FonTypes, &R_Pformats, &R_Design, &Contents}) t->close();
  }

  enum Tool { Box = 1, Line = 2 };
  // A box or a line placed with the tools in the detail band, a little lower for each control there.
  bool place(Tool tool) {
    const ControlGeometry& g = *session.designer()->band(SlotFirstDetail)->CTRL;
    const int n = int(session.designer()->band(SlotFirstDetail)->BANDCONTROLS.size());
    return session.PlaceTool(tool, g.WINXPOS + 100 + 1500 * n, g.WINYPOS + 20);
  }
  // The kinds of the controls a design holds, in the order they are stored.
  static std::vector<int> controls(qint32 design) {
    std::vector<int> kinds;
    for (const LayoutRecord& r : ReadDesignRecords(Contents, design))
      if (r.type == 'C') kinds.push_back(r.bcType);
    return kinds;
  }

  rt::test::Sandbox sandbox;
  DesignCanvas canvas;
  DesignerSession session{canvas};
};

// The other station: "Chart" opened and a line placed in it; then, when told, saved. Told "save" its save
// is written without a question; told "save-cancel" it meets the question about this station's save and
// cancels it, and nothing of it is written.
void playTheOtherStation(DesignerSession& session, const std::function<bool()>& placeLine) {
  rt::test::ScriptedPrompts prompts;
  session.Open();
  ASSERT_EQ(session.design().design, 7);
  ASSERT_TRUE(placeLine());
  std::cout << "station: ready" << std::endl;
  std::string told;
  std::getline(std::cin, told);
  const std::vector<LayoutRecord> before = ReadDesignRecords(Contents, 7);
  if (told == "save") {
    EXPECT_TRUE(session.Save()) << rt::errorMessage().toStdString();
    EXPECT_TRUE(prompts.shown().empty());
  } else {
    prompts.answer(Cancel);
    EXPECT_FALSE(session.Save());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, ChangedCaption);
    EXPECT_EQ(ReadDesignRecords(Contents, 7), before) << "nothing of this station's is written";
    EXPECT_TRUE(session.designer()->IsChanged());
    session.designer()->DESIGNCHANGED = 0;
  }
  EXPECT_TRUE(prompts.done());
}

}  // namespace

// "Chart" holds a box. This station opens it and places a second box; the other station, which opened it too,
// places a line. Whichever saves second is asked, and nothing of either is written over unasked:
// - the other station saved first: this station's Save asks. Cancel, or the question closed, writes nothing
//   and leaves the design open and changed (the next Save asks again); Replace writes this station's; Save As
//   writes it as a new design, which is then the one open, and leaves the other station's as it saved it.
// - this station saved first: the other station's Save asks, and its Cancel writes nothing.
// The same with the other station running under another account.
TEST_F(DesignStations, ASaveOverAnotherStationsSaveAsksFirst) {
  if (otherStation()) return playTheOtherStation(session, [this] { return place(Line); });
  const std::vector<int> mine{KindBox, KindBox}, theirs{KindBox, KindLine};
  const struct Case {
    const char* what;
    bool otherFirst;
    int choice;
    bool anotherAccount;
  } cases[] = {
      {"the other station saved first; Cancel", true, Cancel, false},
      {"the other station saved first; the question closed", true, Closed, false},
      {"the other station saved first; Replace", true, Replace, false},
      {"the other station saved first; Save As", true, SaveAsNew, false},
      {"this station saved first; the other station's Save cancelled", false, Cancel, false},
      {"the other station of another account saved first; Replace", true, Replace, true},
      {"this station saved first; the other station of another account cancelled", false, Cancel, true},
  };
  const std::vector<LayoutRecord> seeded = ReadDesignRecords(Contents, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteDesignRecords(Contents, 7, seeded));
    session.Open();
    const rt::test::Station as = c.anotherAccount ? rt::test::Station::AnotherAccount : rt::test::Station::ThisOne;
    if (const QString why = rt::test::cannotPlay(as); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    rt::test::StationProcess other(kStationDir, sandbox.dataDir(), as);
    ASSERT_EQ(other.answer(), QStringLiteral("ready"));
    ASSERT_TRUE(place(Box));
    rt::test::ScriptedPrompts prompts;
    if (!c.otherFirst) {
      ASSERT_TRUE(session.Save());
      EXPECT_TRUE(prompts.shown().empty());
      other.tell(QStringLiteral("save-cancel"));
      EXPECT_TRUE(other.finished());
      EXPECT_EQ(controls(7), mine);
      continue;
    }
    other.tell(QStringLiteral("save"));
    ASSERT_TRUE(other.finished());
    ASSERT_EQ(controls(7), theirs);
    prompts.answer(c.choice);
    EXPECT_EQ(session.Save(), c.choice == Replace || c.choice == SaveAsNew);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, QStringLiteral("choose"));
    EXPECT_EQ(prompts.shown()[0].caption, ChangedCaption);
    EXPECT_EQ(prompts.shown()[0].text, ChangedText);
    EXPECT_EQ(prompts.shown()[0].choices, (QStringList{"Save As", "Replace", "Cancel"}));
    EXPECT_EQ(prompts.shown()[0].defaultButton, SaveAsNew);
    switch (c.choice) {
      case Replace:
        EXPECT_EQ(controls(7), mine);
        EXPECT_FALSE(session.designer()->IsChanged());
        ASSERT_TRUE(place(Line));
        EXPECT_TRUE(session.Save()) << "this station's own save is no other station's";
        EXPECT_EQ(controls(7), (std::vector<int>{KindBox, KindBox, KindLine}));
        break;
      case SaveAsNew:
        EXPECT_EQ(controls(7), theirs);
        EXPECT_EQ(controls(8), mine);
        EXPECT_EQ(session.design().design, 8);
        EXPECT_FALSE(session.designer()->IsChanged());
        break;
      default:
        EXPECT_EQ(controls(7), theirs) << "nothing written";
        EXPECT_EQ(session.state(), DesignerSession::State::StoredDesign);
        EXPECT_EQ(session.design().design, 7);
        EXPECT_TRUE(session.designer()->IsChanged());
        prompts.answer(Cancel);
        EXPECT_FALSE(session.Save()) << "asked again";
        EXPECT_EQ(controls(7), theirs);
        session.designer()->DESIGNCHANGED = 0;
        break;
    }
    EXPECT_TRUE(prompts.done());
    R_DesignRecord second(R_Design);
    second.DesignNumber = 8;
    if (R_Design.get(second, R_DesignRecord::DesignNumberKey)) ASSERT_TRUE(R_Design.remove(second));
  }
}

// A save whose commit another station's long read holds up writes nothing, says so, and leaves the design
// open and changed; once the reader is done the next save goes through as this station's own, unasked.
TEST_F(DesignStations, ASaveThatCouldNotCommitLeavesTheNextSaveUnasked) {
  if (otherStation()) return;
  ASSERT_TRUE(place(Line));
  const std::vector<int> before = controls(7);
  const QString file = sandbox.path(QStringLiteral("r_layout.tps"));
  const pid_t reader = rt::test::holdingProcess([file] {
    auto* c = rt::Connection::open(file, rt::Connection::Mode::ReadOnly).release();
    return c && c->exec(QStringLiteral("BEGIN")) && rt::Statement(*c, QStringLiteral("SELECT count(*) FROM Contents")).step();
  });
  ASSERT_GT(reader, 0);
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonOk);
  EXPECT_FALSE(session.Save());
  rt::test::killProcess(reader);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Layout not saved"));
  EXPECT_EQ(controls(7), before);
  EXPECT_TRUE(session.designer()->IsChanged());
  EXPECT_TRUE(session.Save());
  EXPECT_EQ(prompts.shown().size(), 1u) << "no question about another station's save";
  EXPECT_EQ(controls(7), (std::vector<int>{KindBox, KindLine}));
  EXPECT_TRUE(prompts.done());
}

// A design another station deleted while it was open here, its number then taken by a design of that station,
// is not saved over that design: the user is told that it is gone and offered Save As.
TEST_F(DesignStations, ADesignDeletedMeanwhileIsNotSavedOverTheDesignThatTookItsNumber) {
  if (otherStation()) return;
  ASSERT_TRUE(place(Line));
  {
    rt::Table designs("R_Design", "R_D", R_Design.physicalName() + QStringLiteral("\\!Layouts"), 1,
                      R_DesignRecord::layout());
    ASSERT_TRUE(designs.open()) << rt::errorMessage().toStdString();
    R_DesignRecord row(designs);
    row.DesignNumber = 7;
    ASSERT_TRUE(designs.get(row, R_DesignRecord::DesignNumberKey));
    ASSERT_TRUE(designs.remove(row));
    row.DesignName = "Other";
    ASSERT_TRUE(designs.add(row));
  }
  ASSERT_TRUE(WriteDesignRecords(Contents, 7, {}));
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonNo);
  EXPECT_FALSE(session.Save());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Chart\nThis design does not exist any more: another station "
                                                    "deleted it.  Do you want to save it as a new design?"));
  EXPECT_TRUE(controls(7).empty()) << "the other design's records are its own";
  EXPECT_EQ(session.state(), DesignerSession::State::NewDesign);
  EXPECT_TRUE(session.designer()->IsChanged());
  EXPECT_TRUE(prompts.done());
  session.designer()->DESIGNCHANGED = 0;
}

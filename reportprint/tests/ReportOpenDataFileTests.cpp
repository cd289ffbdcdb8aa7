#include <gtest/gtest.h>

#include <QFileInfo>

#include "reportprint/ReportOpenDataFile.h"
#include "reportprint/tests/ReportTestSupport.h"

namespace {

using Op = rt::Table::Op;
using rptest::ReportTest;

struct Injection {
  Op op;
  int code;
  int times;
};

struct Case {
  const char* name;
  bool fileExists;
  int createFlag;
  std::vector<Injection> inject;
  std::vector<int> answers;
  QStringList shown;  // captions of the messages, in order
  const char* halt;   // halt text, or null when the table ends up open
};

const Case kCases[] = {
    {"open", true, 1, {}, {}, {}, nullptr},
    {"missing: created empty", false, 1, {}, {}, {}, nullptr},
    {"missing, creation not allowed", false, 0, {}, {rt::ButtonOk}, {"File Creation Error"}, "File Creation Error!"},
    {"missing, creation fails", false, 1, {{Op::Create, 90, 1}}, {rt::ButtonOk}, {"File Creation Error"},
     "File Creation Error!"},
    {"missing, created table does not open", false, 1, {{Op::Open, 2, 1}, {Op::Open, 36, 1}}, {rt::ButtonOk},
     {"File Creation Error"}, "File Creation Error!"},
    {"locked once: recovered", true, 1, {{Op::Open, 32, 1}}, {}, {}, nullptr},
    {"locked twice", true, 1, {{Op::Open, 32, 2}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"},
    {"keys invalid: rebuilt", true, 1, {{Op::Open, 46, 1}}, {rt::ButtonYes}, {"Invalid Key"}, nullptr},
    {"keys invalid: rebuild refused", true, 1, {{Op::Open, 46, 1}}, {rt::ButtonNo}, {"Invalid Key"}, "Invalid Key!"},
    {"keys invalid, rebuild fails", true, 1, {{Op::Open, 46, 1}, {Op::Rebuild, 90, 1}}, {rt::ButtonYes, rt::ButtonOk},
     {"Invalid Key", "Key Rebuild Error"}, "Error Rebuilding Key!"},
    {"file does not match", true, 1, {{Op::Open, 47, 2}}, {rt::ButtonOk}, {"Invalid File"}, "Invalid File!"},
    {"any other error", true, 1, {{Op::Open, 90, 1}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"},
};

TEST_F(ReportTest, OpeningATableFollowsTheLadderForEveryError) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox dir;
    if (c.fileExists) ASSERT_TRUE(tvp::Categories.create());
    for (const Injection& i : c.inject) tvp::Categories.inject(i.op, i.code, i.times);
    rt::test::ScriptedPrompts script;
    for (int a : c.answers) script.answer(a);
    bool halted = false;
    try {
      rp::ReportOpenDataFile(tvp::Categories, c.createFlag, 0, 0, 1);
    } catch (const rt::Halted& h) {
      halted = true;
      EXPECT_EQ(h.text, c.halt ? c.halt : "");
      EXPECT_NE(h.exitCode, 0);
    }
    EXPECT_EQ(halted, c.halt != nullptr);
    EXPECT_EQ(tvp::Categories.isOpen(), c.halt == nullptr);
    EXPECT_EQ(rptest::messages(script), c.shown);
    EXPECT_TRUE(script.done());
    if (!halted) EXPECT_EQ(tvp::Categories.records(), 0);
    tvp::Categories.clearInjections();
    tvp::Categories.close();
  }
}

TEST_F(ReportTest, ATableAlreadyOpenAnswers52AndStaysOpen) {
  rp::ReportOpenDataFile(tvp::Media, 1, 0, 0, 1);
  ASSERT_TRUE(tvp::Media.isOpen());
  rp::ReportOpenDataFile(tvp::Media, 1, 0, 0, 1);
  EXPECT_EQ(rt::errorCode(), rt::err::AlreadyOpen);
  EXPECT_TRUE(tvp::Media.isOpen());
}

TEST_F(ReportTest, AnOlderCatalogueTableIsConvertedWhenOpened) {
  // A songs file of structure version 7 left by an older main program.
  rt::Table old("Tunavist", "TUN", "tvpdata", 7, tvp::TunavistRecord::layout());
  ASSERT_TRUE(old.create());
  rp::ReportOpenDataFile(tvp::Tunavist, 1, 0, 0, 1);
  EXPECT_TRUE(tvp::Tunavist.isOpen());
  EXPECT_EQ(rt::errorCode(), 0);
}

}  // namespace

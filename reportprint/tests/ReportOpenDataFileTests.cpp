/*
 * Takes the opening of a table through each file error by injecting it, then checks prompts, halt
 * and outcome against a list of cases. Two further tests cover a table that is already open and a
 * file of an older structure.
 */
#include <gtest/gtest.h>

#include "foundation/tests/OpenCases.h"
#include "reportprint/ReportOpenDataFile.h"
#include "reportprint/tests/ReportTestSupport.h"

namespace {

using Op = rt::Table::Op;
using rptest::ReportTest;
using tvp::test::OpenCase;

// Every layout report opens with creation allowed; 0 forbids it.
const struct {
  int createFlag;
  // Holds the case name, whether the file exists beforehand, the injected errors, the answers, the
  // captions expected and the halt text, null for no halt. An injected error gives the operation,
  // the code and how often it occurs: {Op::Open, 32, 2} fails two opens, so a single retry is not
  // enough.
  OpenCase c;
} kCases[] = {
    {1, {"open", true, {}, {}, {}, nullptr}},
    {1, {"missing: created empty", false, {}, {}, {}, nullptr}},
    {0, {"missing, creation not allowed", false, {}, {rt::ButtonOk}, {"File Creation Error"}, "File Creation Error!"}},
    {1, {"missing, creation fails", false, {{Op::Create, 90, 1}}, {rt::ButtonOk}, {"File Creation Error"},
         "File Creation Error!"}},
    {1, {"missing, created table does not open", false, {{Op::Open, 2, 1}, {Op::Open, 36, 1}}, {rt::ButtonOk},
         {"File Creation Error"}, "File Creation Error!"}},
    {1, {"locked once: recovered", true, {{Op::Open, 32, 1}}, {}, {}, nullptr}},
    {1, {"locked twice", true, {{Op::Open, 32, 2}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"}},
    {1, {"keys invalid: rebuilt", true, {{Op::Open, 46, 1}}, {rt::ButtonYes}, {"Invalid Key"}, nullptr}},
    {1, {"keys invalid: rebuild refused", true, {{Op::Open, 46, 1}}, {rt::ButtonNo}, {"Invalid Key"}, "Invalid Key!"}},
    {1, {"keys invalid, rebuild fails", true, {{Op::Open, 46, 1}, {Op::Rebuild, 90, 1}}, {rt::ButtonYes, rt::ButtonOk},
         {"Invalid Key", "Key Rebuild Error"}, "Error Rebuilding Key!"}},
    {1, {"file does not match", true, {{Op::Open, 47, 2}}, {rt::ButtonOk}, {"Invalid File"}, "Invalid File!"}},
    {1, {"any other error", true, {{Op::Open, 90, 1}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"}},
};

TEST_F(ReportTest, OpeningATableFollowsTheLadderForEveryError) {
  // The lambda takes its own copy of createFlag under the same name.
  for (const auto& [createFlag, c] : kCases)
    tvp::test::expectOpenAsTheCaseSays(tvp::Categories, c, [createFlag = createFlag] {
      rp::ReportOpenDataFile(tvp::Categories, createFlag, 0, 0, 1);
    });
}

TEST_F(ReportTest, ATableAlreadyOpenAnswers52AndStaysOpen) {
  rp::ReportOpenDataFile(tvp::Media, 1, 0, 0, 1);
  ASSERT_TRUE(tvp::Media.isOpen());
  // Nothing is scripted here, so a prompt would fail the test: the second call may only set the
  // error code.
  rp::ReportOpenDataFile(tvp::Media, 1, 0, 0, 1);
  EXPECT_EQ(rt::errorCode(), rt::err::AlreadyOpen);
  EXPECT_TRUE(tvp::Media.isOpen());
}

TEST_F(ReportTest, AnOlderCatalogueTableIsConvertedWhenOpened) {
  // A songs file of structure version 7 left by an older main program.
  rt::Table old("Tunavist", "TUN", "tvpdata", 7, tvp::TunavistRecord::layout());
  // The old file has today's fields and differs only in its structure version, so the version
  // alone must set off the conversion.
  ASSERT_TRUE(old.create());
  rp::ReportOpenDataFile(tvp::Tunavist, 1, 0, 0, 1);
  EXPECT_TRUE(tvp::Tunavist.isOpen());
  EXPECT_EQ(rt::errorCode(), 0);
}

}  // namespace

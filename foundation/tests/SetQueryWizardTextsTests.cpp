/*
 * Checks the numbered texts that SetQueryWizardTexts() hands to the query wizard: first which
 * numbers are set, then the exact wording of a sample of them. Both tests call it first and then
 * read the texts back by number.
 */
#include <gtest/gtest.h>

#include "foundation/SetQueryWizardTexts.h"
#include "runtime/ui/QueryWizard.h"

namespace {

TEST(SetQueryWizardTexts, SetsEveryNumberedTextAndNoOther) {
  tvp::SetQueryWizardTexts();
  const std::pair<int, int> ranges[] = {{1, 12}, {31, 42}, {71, 80}, {100, 127}, {151, 171}, {200, 221}, {230, 244}, {300, 303}};
  // Starting at -1 and running to 400 covers the numbers below the first range, the gaps between
  // ranges and those beyond the last.
  for (int n = -1; n <= 400; ++n) {
    bool listed = false;
    for (const auto& [first, last] : ranges) listed = listed || (n >= first && n <= last);
    EXPECT_EQ(rt::queryWizardTextIsSet(n), listed) << n;
  }
  EXPECT_FALSE(rt::queryWizardTextIsSet(13));
}

TEST(SetQueryWizardTexts, TextsAreHandedOverAsTheyStand) {
  tvp::SetQueryWizardTexts();
  // Bars, ampersands and double spaces must arrive unchanged. Number 100 is an empty text that
  // still counts as set in the test above.
  const std::pair<int, const char*> spots[] = {
      {1, "Is Equal To"},
      {8, "Contains"},
      {9, "Does NOT Begin With"},
      {34, "The query you have designed is invalid.|Please review your query and correct the problem."},
      {72, "None"},
      {100, ""},
      {127, "O&R"},
      {170, "2"},
      {208, "Cl&ose"},
      {221, "This query is no longer valid because fields|and/or expressions were renamed or deleted from|the "
            "database after you created the query.| |You must edit the query and fix the problems|before it can be "
            "used."},
      {301, "Converting Data File Structure  -- Please Wait..."},
      {303, "Custom Query..."},
  };
  for (const auto& [number, text] : spots)
    EXPECT_EQ(rt::queryWizardText(number), QString::fromUtf8(text)) << number;
}

}  // namespace

/*
 * Runs matchWildcard over a table of texts and patterns, each once with and once without regard to
 * case, and compares both answers.
 */
#include <gtest/gtest.h>

#include "runtime/expr/Wildcard.h"

using namespace rt;

TEST(Wildcard, StarAndQuestionMarkOverTheWholeText) {
  struct Case {
    const char* text;
    const char* pattern;
    bool sensitive;
    bool blind;
  };
  // In "A*a*d" the star has to give way until a later a and the final d fit. The long row of a's
  // has no c to end on; a matcher that tried each way of sharing it among the stars would take
  // very long.
  const Case cases[] = {
      {"Alpha Band", "Al*", true, true},
      {"Alpha Band", "al*", false, true},
      {"Alpha Band", "Al", false, false},          // the whole text must be covered
      {"Alpha Band", "*Band", true, true},
      {"Alpha Band", "*band", false, true},
      {"Alpha Band", "Alpha?Band", true, true},
      {"Alpha Band", "Alpha??Band", false, false},
      {"Alpha Band      ", "Alpha Ban?", true, true},  // trailing blanks of a fixed-width field
      {"Alpha Band", "Alpha Band   ", true, true},
      {"Alpha Band", "A*a*d", true, true},
      {"Alpha Band", "A*x*", false, false},
      {"Alphorn Trio", "*or*", true, true},
      {"", "*", true, true},
      {"", "", true, true},
      {"", "?", false, false},
      {"x", "", false, false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false, false},
      {"Émile", "é*", false, true},
  };
  for (const auto& c : cases) {
    // Decoded from UTF-8 first, so that É counts as one character and can match é.
    const QString text = QString::fromUtf8(c.text), pattern = QString::fromUtf8(c.pattern);
    EXPECT_EQ(matchWildcard(text, pattern, Qt::CaseSensitive), c.sensitive) << c.text << " ~ " << c.pattern;
    EXPECT_EQ(matchWildcard(text, pattern, Qt::CaseInsensitive), c.blind) << c.text << " ~ " << c.pattern;
  }
}

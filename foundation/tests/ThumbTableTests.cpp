#include <gtest/gtest.h>

#include "foundation/ThumbTable.h"
#include "runtime/values/Text.h"

using namespace tvp;

TEST(NumericThumbTable, SpreadsEvenlyAndKeepsTheWholePart) {
  struct Case {
    qint64 low, high;
    std::vector<std::pair<int, qint64>> entries;  // 1-based entry, value
  } cases[] = {
      {0, 99, {{1, 0}, {2, 1}, {50, 49}, {100, 99}}},
      {5, 5, {{1, 5}, {37, 5}, {100, 5}}},
      {1, 200, {{1, 1}, {2, 3}, {3, 5}, {99, 197}, {100, 200}}},
      {-10, 10, {{1, -10}, {2, -9}, {50, 0}, {100, 10}}},  // -9.79 truncates toward zero
  };
  for (const Case& c : cases) {
    const auto v = numericThumbValues(c.low, c.high);
    ASSERT_EQ(v.size(), 100u);
    for (auto [k, want] : c.entries) EXPECT_EQ(v[size_t(k - 1)], want) << c.low << ".." << c.high << " entry " << k;
  }
}

TEST(NumericThumbTable, GeneratorStartsOverOnEveryInit) {
  NumericThumbTable g;
  g.InitNumericThumbTable(99, 0);
  g.NextNumericThumbValue();
  g.InitNumericThumbTable(200, 100);
  EXPECT_EQ(g.NextNumericThumbValue(), 100);
}

TEST(StringThumbTable, AlphabetFollowsTheFlagsInCodeOrder) {
  const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const QString digits = QStringLiteral("0123456789");
  struct Case {
    int flags;
    bool upperOnly;
    QString alphabet;
  } cases[] = {
      {ThumbLetters, false, upper},
      {ThumbLetters | ThumbDigits, false, digits + upper},
      {ThumbLetters | ThumbLowerCase, false, upper + upper.toLower()},
      {ThumbLowerCase, false, QString()},                    // lower case only counts together with letters
      {ThumbDigits | ThumbPunctuation, true, upper},         // the upper-only flag replaces the flags
      {ThumbPunctuation, false, QString::fromUtf8(" !\"#$%&'()*+,-./:;=?@[\\]^_`|~\u00A3")},
  };
  for (const Case& c : cases) {
    StringThumbTable g;
    g.InitStringThumbTable(10, c.flags, c.upperOnly, "A", "Z");
    EXPECT_EQ(g.alphabet(), c.alphabet) << "flags " << c.flags;
  }
  StringThumbTable all;
  all.InitStringThumbTable(10, ThumbLetters | ThumbPunctuation | ThumbDigits, false, "A", "Z");
  EXPECT_EQ(all.alphabet().size(), 30 + 10 + 26);
  EXPECT_FALSE(all.alphabet().contains(QLatin1Char('{')));
  EXPECT_FALSE(all.alphabet().contains(QLatin1Char('<')));
}

TEST(StringThumbTable, RisesEvenlyInTheAlphabetsBase) {
  const auto v = stringThumbValues(50, ThumbLetters, "ADAMS", "ZAPPA");
  ASSERT_EQ(v.size(), 100u);
  EXPECT_EQ(v[0], "ADAM");
  EXPECT_EQ(v[99], "ZAPP");
  // ADAM is 22639 in base 27, ZAPP 512935; the step is 4952, so entry 2 is 27591 = A J V X and entry 50
  // is 265287 = M L X L.
  EXPECT_EQ(v[1], "AJVX");
  EXPECT_EQ(v[49], "MLXL");
  for (size_t k = 1; k < v.size(); ++k) EXPECT_LE(v[k - 1].at(0), v[k].at(0)) << k;
}

TEST(StringThumbTable, CommonPrefixShortKeysAndForeignCharacters) {
  struct Case {
    const char* name;
    int keyLength, flags;
    QString first, last;
    QString entry1, entry2, entry100;
  } cases[] = {
      // The shared prefix stays; the window of the shorter first key ends in a blank.
      {"prefix", 50, ThumbLetters, "SMITH", "SMYTHE", "SMITH ", {}, "SMYTHE"},
      // A short last key is padded with the alphabet's last character.
      {"short last key", 50, ThumbLetters, "ZAPPA", "ZZ", "ZAPPA", {}, "ZZZZZ"},
      // "1" is no letter: it counts as digit 0, so entry 2 is one step (5368) above 0 = G I V.
      {"outside the alphabet", 4, ThumbLetters, "1", "Z", "1   ", "GIV ", "ZZZZ"},
      // With digits in the alphabet the same key is a digit of its own.
      {"digit in the alphabet", 4, ThumbLetters | ThumbDigits, "1", "Z", "1   ", "1C1Z", "ZZZZ"},
      // Windows are upper-cased when only capitals are in the alphabet.
      {"upper-cased windows", 30, ThumbLetters, "abba", "zz top", "ABBA", {}, "ZZ T"},
      {"lower case kept", 30, ThumbLetters | ThumbLowerCase, "abba", "zz top", "abba", {}, "zz t"},
  };
  for (const Case& c : cases) {
    const auto v = stringThumbValues(c.keyLength, c.flags, c.first, c.last);
    EXPECT_EQ(v[0], c.entry1) << c.name;
    if (!c.entry2.isEmpty()) EXPECT_EQ(v[1], c.entry2) << c.name;
    EXPECT_EQ(v[99], c.entry100) << c.name;
  }
  // The padded end lies above every longer key that begins with the short last key.
  EXPECT_GT(rt::compareFolded(stringThumbValues(50, ThumbLetters, "ZAPPA", "ZZ")[99], "ZZTOP"), 0);
}

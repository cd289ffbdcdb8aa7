/*
 * Pins down how the runtime's text, number, path and code page helpers behave at their edges. Most
 * tests pass literals straight to free functions and compare the results; two run tables of cases,
 * naming the failing input in the message. The path test is the exception: it first stores two
 * directories through static setters, and the lookups after them depend on that shared state.
 */
#include <gtest/gtest.h>

#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

using namespace rt;

// Cutting never lengthens a short text and padding adds blanks on the right. Clipping drops
// trailing blanks only, so leading ones survive, while trimming drops both. A null string counts
// as blank.
TEST(Text, FixedWidthRules) {
  EXPECT_EQ(cut(QStringLiteral("Abcdef"), 3), QStringLiteral("Abc"));
  EXPECT_EQ(cut(QStringLiteral("Ab"), 3), QStringLiteral("Ab"));
  EXPECT_EQ(pad(QStringLiteral("Ab"), 4), QStringLiteral("Ab  "));
  EXPECT_EQ(clip(QStringLiteral(" a b  ")), QStringLiteral(" a b"));
  EXPECT_EQ(trimmed(QStringLiteral("  a b  ")), QStringLiteral("a b"));
  EXPECT_TRUE(isBlank(QString()));
  EXPECT_TRUE(isBlank(QStringLiteral("   ")));
  EXPECT_FALSE(isBlank(QStringLiteral("  x")));
}

// A character outside the 16-bit range is one character of a width, as a user counts it, and is kept or left
// out whole: half of it would be stored as '?'.
TEST(Text, AWidthCountsCharactersAndNeverSplitsOne) {
  const QString note = QString::fromUcs4(U"\U0001F3B5");
  struct Case {
    QString text;
    int width;
    QString cut;
    // Counted over the whole input text, not over the cut one.
    qsizetype characters;
  };
  // The note takes two UTF-16 units, so the first row is 51 units long but 50 characters and
  // passes a width of 50 uncut. In the second row the note is character 51 and goes as a whole.
  const Case cases[] = {
      {QString(49, QLatin1Char('a')) + note, 50, QString(49, QLatin1Char('a')) + note, 50},
      {QString(50, QLatin1Char('a')) + note, 50, QString(50, QLatin1Char('a')), 51},
      {QString(48, QLatin1Char('a')) + note + note, 49, QString(48, QLatin1Char('a')) + note, 50},
      {note + note + note, 2, note + note, 3},
      {QStringLiteral("ab") + QChar(0xD83C), 2, QStringLiteral("ab"), 3},  // a lone half counts as one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(cut(c.text, c.width), c.cut);
    EXPECT_EQ(characters(c.text), c.characters);
    // The width plus 2 is at least the character count in each row, so padding never has to
    // shorten here: 51 characters at width 50 are padded to 52.
    EXPECT_EQ(characters(pad(c.text, c.width + 2)), c.width + 2) << "padded to the width in characters";
  }
}

TEST(Text, FoldedComparisonIgnoresCaseAndTrailingBlanks) {
  EXPECT_EQ(compareFolded(QStringLiteral("abc  "), QStringLiteral("ABC")), 0);
  EXPECT_EQ(compareFolded(QStringLiteral("émile"), QStringLiteral("ÉMILE")), 0);
  EXPECT_LT(compareFolded(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
  EXPECT_NE(compareExact(QStringLiteral("cd"), QStringLiteral("CD")), 0);
  // The exact comparison respects case but, like the folded one, ignores trailing blanks.
  EXPECT_EQ(compareExact(QStringLiteral("CD "), QStringLiteral("CD")), 0);
}

TEST(Value, NumbersFromText) {
  struct Case { const char* text; qint64 whole; bool numeric; };
  const Case cases[] = {
      {"", 0, false}, {"   ", 0, false}, {"12", 12, true}, {" 12 ", 12, true}, {"-7", -7, true},
      {"3abc", 3, false}, {"abc", 0, false}, {"2.75", 2, true}, {".", 0, false}, {"+3", 3, true}, {"-0", 0, true},
      {"-", 0, false}, {"123456789012345", 123456789012345, true}, {"1234567890123456", 1234567890123456, true},
      // Past what a real number holds exactly, as a real number reads it.
      {"9007199254740993", 9007199254740992, true},
  };
  for (const auto& c : cases) {
    // Starts true so that a non-numeric row passes only if the call itself clears it. The value
    // and the flag are separate: "3abc" yields 3 yet is not numeric.
    bool ok = true;
    numberFromText(QString::fromUtf8(c.text), &ok);
    EXPECT_EQ(Value(QString::fromUtf8(c.text)).toInt(), c.whole) << c.text;
    EXPECT_EQ(ok, c.numeric) << c.text;
  }
  EXPECT_EQ(Value(2.5).toText(), QStringLiteral("2.5"));
  EXPECT_EQ(Value(4.0).toText(), QStringLiteral("4"));
  EXPECT_TRUE(Value(QStringLiteral(" x")).truth());
  EXPECT_FALSE(Value(QStringLiteral("  ")).truth());
}

TEST(Paths, PlacementOfNames) {
  Paths::setDataDir(QStringLiteral("/tmp/data"));
  Paths::setConfigDir(QStringLiteral("/tmp/conf"));
  EXPECT_EQ(Paths::dataFile(QStringLiteral("tvpdata.tps")), QStringLiteral("/tmp/data/tvpdata.tps"));
  EXPECT_EQ(Paths::dataFile(QStringLiteral(".\\POSITION.INI")), QStringLiteral("/tmp/data/POSITION.INI"));
  EXPECT_EQ(Paths::iniFile(QStringLiteral("RAVir98.INI")), QStringLiteral("/tmp/conf/RAVir98.INI"));
  // A bare ini name goes to the configuration directory, but a leading ".\" selects the data
  // directory. "..\" climbs one level, here to /tmp, and an absolute path is left alone.
  EXPECT_EQ(Paths::iniFile(QStringLiteral(".\\CDLOOKUP.INI")), QStringLiteral("/tmp/data/CDLOOKUP.INI"));
  EXPECT_EQ(Paths::iniFile(QStringLiteral("..\\DELETE.INI")), QStringLiteral("/tmp/DELETE.INI"));
  EXPECT_EQ(Paths::iniFile(QStringLiteral("/abs/x.ini")), QStringLiteral("/abs/x.ini"));
}

TEST(Text, CodePage1252) {
  const QString text = QStringLiteral("\u20ac 5 \u2013 Caf\u00e9 \u201cok\u201d \u0178");
  const QByteArray bytes = toCodePage1252(text);
  EXPECT_EQ(bytes, QByteArray("\x80 5 \x96 Caf\xe9 \x93ok\x94 \x9f"));
  EXPECT_EQ(fromCodePage1252(bytes), text);
  EXPECT_TRUE(fitsCodePage1252(text));
  EXPECT_FALSE(fitsCodePage1252(QStringLiteral("\u4e2d")));
  // An escape with a small u takes exactly four hex digits, so the final b is a letter of its own;
  // the character before it has no code page byte and becomes '?'.
  EXPECT_EQ(toCodePage1252(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
  QByteArray every(256, '\0');
  for (int i = 0; i < 256; ++i) every[i] = char(i);
  EXPECT_EQ(toCodePage1252(fromCodePage1252(every)), every) << "every byte reads back as it was";
}

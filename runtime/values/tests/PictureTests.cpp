/*
 * Checks how picture strings are read and how values pass through them both ways, shown by
 * formatPicture and read back by deformatPicture. Tables pair a value or a typed text with a
 * picture and an exact result; the read-back tests show a value first and expect whatever the
 * picture could keep of it. Expected dates and times are built with dayNumber, expandYear and
 * timeValue, and those of the system forms come from the locale in use. Random pictures and the
 * size limits close the tests.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <cmath>
#include <limits>
#include <random>

#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/PictureForms.h"

using namespace rt;

// Google Test finds this by argument-dependent lookup, so it has to stand in the global namespace
// beside QString. It makes a failed comparison print readable text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// A day above 12 cannot be taken for a month, so exchanging the two would show up in the results.
const int kHalloween59 = dayNumber(1959, 10, 31);

// Typed dates with a short or absent year are resolved against the running clock, so expectations
// built on this move along with it.
int thisYear() { return QDate::currentDate().year(); }

}  // namespace

TEST(Picture, ReadsTheElementsOfEachFamily) {
  using K = Picture::Kind;
  // A width of -1 marks a system form, whose width depends on the locale and is not compared in
  // the loop.
  struct Case { const char* text; K kind; char letter; int width; bool blank; };
  // The width of a date or time form is that of its longest text: 18 for @d4 is "September 30,
  // 1959", 7 for @t3 is "12:59PM". For patterns it counts what stands between the delimiters, so
  // "(<)" has 3, and a b behind the closing letter is the blank flag.
  const Case cases[] = {
      {"@s30", K::Text, 'S', 30, false},       {"s20", K::Text, 'S', 20, false},
      {"@S1000", K::Text, 'S', 1000, false},   {" @n3 ", K::Number, 'N', 3, false},
      {"n4b", K::Number, 'N', 4, true},        {"@n-13", K::Number, 'N', 13, false},
      {"@n_4b", K::Number, 'N', 4, true},      {"@N30.9", K::Number, 'N', 30, false},
      {"@d1", K::Date, 'D', 8, false},         {"@d4", K::Date, 'D', 18, false},
      {"D3", K::Date, 'D', 11, false},         {"@d17b", K::Date, 'D', -1, true},
      {"@t4", K::Time, 'T', 8, false},         {"@t3", K::Time, 'T', 7, false},
      {"@t4b", K::Time, 'T', 8, true},         {"@T7", K::Time, 'T', -1, false},
      {"p(<<#)pb", K::Pattern, 'P', 5, true},  {"pPage <<<#p", K::Pattern, 'P', 9, false},
      {"@p(<)p", K::Pattern, 'P', 3, false},   {"@K##K", K::Pattern, 'K', 2, false},
  };
  for (const auto& c : cases) {
    const Picture p(q(c.text));
    EXPECT_EQ(p.kind(), c.kind) << c.text;
    EXPECT_EQ(p.typeLetter(), QLatin1Char(c.letter)) << c.text;
    if (c.width >= 0) EXPECT_EQ(p.width(), c.width) << c.text;
    EXPECT_EQ(p.blankWhenZero(), c.blank) << c.text;
  }
  // The system forms are as wide as their longest date or time.
  EXPECT_GE(Picture(q("@d18")).width(), int(QLocale::system().toString(QDate(1959, 9, 30), QLocale::LongFormat).size()));
  EXPECT_GE(Picture(q("@T7")).width(), int(QLocale::system().toString(QTime(23, 59, 59), QLocale::ShortFormat).size()));
}

TEST(Picture, ReadsNumberElements) {
  using P = Picture;
  // Read from the left: size 12, "_" to group with blanks, ".2" for a point and two places, "-"
  // for a trailing sign, B to show zero as blank.
  const P a(q("@N12_.2-B"));
  EXPECT_EQ(a.grouping(), P::Grouping::Space);
  EXPECT_EQ(a.decimal(), P::Decimal::Period);
  EXPECT_EQ(a.places(), 2);
  EXPECT_EQ(a.sign(), P::Sign::Trailing);
  EXPECT_TRUE(a.blankWhenZero());

  // Texts between tildes stand before and after the number. The width remains the written 9 and
  // includes them: 1.5 shows as "$ 1.50 kr", nine characters.
  const P b(q("@N~$~9.2~ kr~"));
  EXPECT_EQ(b.prefix(), q("$"));
  EXPECT_EQ(b.suffix(), q(" kr"));
  EXPECT_EQ(b.width(), 9);

  // The character before the size chooses the fill: 0, "_" or "*". The same "_" behind the size
  // groups digits instead.
  EXPECT_EQ(P(q("@N02")).fill(), P::Fill::Zero);
  EXPECT_EQ(P(q("@n_4")).fill(), P::Fill::Space);
  EXPECT_EQ(P(q("@N*9.2")).fill(), P::Fill::Asterisk);
  // A hyphen means three things by its place: a leading sign before the size, grouping right
  // behind it as in @N12-, and a trailing sign after the places.
  EXPECT_EQ(P(q("@n-13")).sign(), P::Sign::Leading);
  // With V no decimal mark is shown, yet the two places still count: 1234.5 becomes "1,23450".
  EXPECT_EQ(P(q("@N9V2")).decimal(), P::Decimal::Implied);
  EXPECT_EQ(P(q("@N12`2")).decimal(), P::Decimal::Comma);
  EXPECT_EQ(P(q("@N12..2")).grouping(), P::Grouping::Period);
  EXPECT_EQ(P(q("@N12-")).grouping(), P::Grouping::Hyphen);
  // A number picture without a size is the twenty-place default.
  EXPECT_EQ(P(q("@N")).width(), 20);
  EXPECT_EQ(P(q("@N")).places(), 2);

  // A 0 in front of the form number asks for a leading zero, and the character behind it replaces
  // the separator.
  const P d(q("@D06.B"));
  EXPECT_EQ(d.form(), 6);
  EXPECT_TRUE(d.leadingZero());
  EXPECT_EQ(d.separator(), QLatin1Char('.'));
  EXPECT_EQ(P(q("@d17-")).form(), 17);
  EXPECT_EQ(P(q("@T4_")).separator(), QLatin1Char('_'));
  // The capital P of "Page" directly follows the opening p and does not close the pattern,
  // although letter case is ignored for the delimiters.
  EXPECT_EQ(P(q("pPage <<<#p")).pattern(), q("Page <<<#"));
}

TEST(Picture, MalformedPicturesShowNothingAndReadZero) {
  const char* bad[] = {"@",      "@x12",  "@s",     "@s0",    "@sx",   "@d",    "@d0",    "@d19",
                       "@dxx",   "@d1x7", "@t0",    "@t8",    "@t4q",  "@p(<)", "@p",     "@pp",
                       "@N9999", "@N9.999", "@E",   "12",     "@@s10", "@s9999999"};
  // An invalid picture shows an empty text and reads 0. That differs from an empty picture, which
  // lets the value through unchanged.
  for (const char* text : bad) {
    const Picture p(q(text));
    EXPECT_FALSE(p.isValid()) << text;
    EXPECT_TRUE(p.typeLetter().isNull()) << text;
    EXPECT_EQ(formatPicture(Value(42), q(text)), QString()) << text;
    EXPECT_EQ(deformatPicture(q("42"), q(text)), Value(0)) << text;
  }
}

TEST(Picture, LetterCaseAndTheAtSignDoNotMatter) {
  const char* groups[][3] = {{"@N3", "n3", "@n3"},      {"@D2", "d2", "@d2"},         {"@T4", "t4", "@t4"},
                             {"@S5", "s5", "@s5"},      {"@P<#P", "p<#p", "@p<#P"},   {"@N_4B", "n_4b", "@n_4b"}};
  // The first spelling of each group is the reference, so the loop proves agreement between
  // spellings and not the text itself. Each value goes through each family, so a text under a date
  // picture is compared too.
  for (const auto& g : groups) {
    for (const Value& v : {Value(kHalloween59), Value(1234567), Value(QStringLiteral("Some text"))}) {
      EXPECT_EQ(formatPicture(v, q(g[1])), formatPicture(v, q(g[0]))) << g[0];
      EXPECT_EQ(formatPicture(v, q(g[2])), formatPicture(v, q(g[0]))) << g[0];
    }
  }
}

TEST(Picture, EmptyPictureShowsThePlainValue) {
  // A picture of blanks counts as empty, and the text keeps its own trailing blank.
  EXPECT_EQ(formatPicture(Value(42), QString()), q("42"));
  EXPECT_EQ(formatPicture(Value(QStringLiteral("abc ")), q("  ")), q("abc "));
  // Without a picture the typed text stays a text and is not read as a number or a time.
  EXPECT_EQ(deformatPicture(q("3:45"), QString()), Value(q("3:45")));
}

TEST(TextPicture, CutsToItsWidthBothWays) {
  // The width is an upper limit: "Ab" under @s5 is not padded.
  EXPECT_EQ(formatPicture(Value(q("Abcdefg")), q("@s5")), q("Abcde"));
  EXPECT_EQ(formatPicture(Value(q("Ab")), q("@s5")), q("Ab"));
  EXPECT_EQ(formatPicture(Value(42), q("@s10")), q("42"));
  EXPECT_EQ(deformatPicture(q("Abcdefg"), q("S3")), Value(q("Abc")));
}

TEST(NumberPicture, Formats) {
  struct Case { Value value; const char* picture; const char* text; };
  // The size counts the whole shown text, so 12345 under @n-13 is "12,345" behind seven blanks.
  // Rounding comes before the sign and the zero check are decided: -0.001 at two places is "0.00"
  // without a minus, and 12.5 without places is 13. At size 3 with two places 0.5 has no room for
  // its leading zero and gives ".50". A trailing sign keeps its place as a blank on positive
  // numbers. The lowest qint64 has no positive counterpart, so its digits cannot come from a plain
  // negation.
  const Case cases[] = {
      {7, "@n3", "  7"},
      {0, "@n3", "  0"},
      {0, "@n3b", ""},
      {5, "@N02", "05"},
      {-5, "@N03", "-05"},
      {12, "@n2b", "12"},
      {-5, "@n3", " -5"},  // a picture without a sign place still shows the sign
      {12345, "@n-13", "       12,345"},
      {-12345, "@n-13", "      -12,345"},
      {1234, "@n_4b", "1234"},
      {12, "@n_4b", "  12"},
      {0, "@n_4b", ""},
      {99999, "@n_4", "99999"},  // widened, never cut
      {1987, "n4b", "1987"},
      {57000, "@n4", "57000"},
      {1234, "@n4", "1234"},  // grouping needs five places
      {1234, "@n5", "1,234"},
      {12345, "@n5", "12,345"},
      {1234567, "@N10.0", " 1,234,567"},
      {1234567, "@N20.2", "        1,234,567.00"},
      {Value(-1.5), "@N-9.2", "    -1.50"},
      {Value(42.5), "@N09.2", "000042.50"},
      {Value(42.5), "@N*9.2", "****42.50"},
      {Value(1.5), "@N~$~9.2~ kr~", "$ 1.50 kr"},
      {Value(1234.5), "@N12`2", "    1.234,50"},
      {Value(1234.5), "@N9V2", "  1,23450"},
      {Value(1234.5), "@N12_.2-B", "   1 234.50 "},
      {Value(-1234.5), "@N12_.2-B", "   1 234.50-"},
      {Value(0.0), "@N12_.2-B", ""},
      {Value(0.004), "@N9.2b", ""},  // zero as shown
      {Value(12.5), "@n3", " 13"},
      {Value(-0.001), "@N6.2", "  0.00"},
      {Value(0.5), "@N3.2", ".50"},
      {Value(q("42")), "@n4", "  42"},
      {Value(q("abc")), "@n3b", ""},
      {std::numeric_limits<qint64>::min(), "@n3", "-9223372036854775808"},
      {Value(std::nan("")), "@n3", ""},
      {Value(std::numeric_limits<double>::infinity()), "@n3", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatPicture(c.value, q(c.picture)), q(c.text)) << c.picture << " " << c.value.toText().toStdString();
}

TEST(NumberPicture, ReadsTypedNumbers) {
  struct Case { const char* text; const char* picture; double value; };
  // Prefix, suffix, fill and grouping characters are taken away before the number is read, and a
  // minus may stand before the prefix or behind the digits. Under @N9V2 the digits "12345" get
  // their point two places from the right, giving 123.45, but a typed point wins, so "123.4" stays
  // 123.4. Reading stops at a character that does not belong: "3:45" gives 3.
  const Case cases[] = {
      {"1,234", "@n5", 1234},         {"1234", "@n5", 1234},          {" 12 ", "@n3", 12},
      {"-5", "@n-13", -5},            {"5-", "@N12_.2-B", -5},        {"1 234.50", "@N12_.2-B", 1234.5},
      {"1.234,50", "@N12`2", 1234.5}, {"$ 1.50 kr", "@N~$~9.2~ kr~", 1.5}, {"-$1.50", "@N~$~9.2~ kr~", -1.5},
      {"12345", "@N9V2", 123.45},     {"123.4", "@N9V2", 123.4},      {"****42.50", "@N*9.2", 42.5},
      {"000042.50", "@N09.2", 42.5},  {"1-234", "@N12-", 1234},       {"1,234,567", "@N10.0", 1234567},
      {"3:45", "@n3", 3},             {"", "@n3", 0},                 {"abc", "@n3", 0},
      {"   ", "n4b", 0},              {"1987", "n4b", 1987},
  };
  for (const auto& c : cases) {
    const Value v = deformatPicture(q(c.text), q(c.picture));
    EXPECT_DOUBLE_EQ(v.toReal(), c.value) << c.text << " " << c.picture;
    // Whole results must come back as whole numbers, because Value's equality also compares the
    // kind held: a real 3.0 is not equal to a whole 3.
    if (c.value == std::trunc(c.value)) EXPECT_FALSE(v.isReal()) << c.text;
  }
}

TEST(NumberPicture, ReadsBackWhatItShows) {
  const char* pictures[] = {"@n3",   "@n-13",  "@n_4b",    "@N02",          "@N20.2", "@N-9.2",
                            "@N*9.2", "@N9V2", "@N12`2",   "@N12_.2-B",     "@N~$~9.2~ kr~", "@N10.0"};
  // Some values outgrow the narrow pictures, such as 99999 under @N02. They can still be read back
  // because the shown text is widened.
  const double values[] = {0, 1, 7, -7, 42.5, -1234.25, 99999, 1234567.89};
  for (const char* pic : pictures) {
    const Picture p(q(pic));
    for (double x : values) {
      // The text keeps no more than the picture's places, so the expectation is rounded first,
      // with halves away from zero: 42.5 under @N10.0 must read back as 43.
      const double shown = std::round(x * std::pow(10, p.places())) / std::pow(10, p.places());
      const QString text = p.format(Value(x));
      EXPECT_DOUBLE_EQ(p.deformat(text).toReal(), shown) << pic << " " << text.toStdString();
    }
  }
}

TEST(DatePicture, ShowsTheDateFormatsOfTheSetupList) {
  struct Case { const char* picture; const char* text; };
  // Apart from d3 and d4, each odd form shows two year digits and the even form after it the same
  // layout with four. Month names are expected in English whatever the system's locale.
  const Case cases[] = {
      {"d4", "October 31, 1959"}, {"d3", "OCT 31,1959"}, {"d1", "10/31/59"},   {"d2", "10/31/1959"},
      {"d7", "31 OCT 59"},        {"d8", "31 OCT 1959"}, {"d5", "31/10/59"},   {"d6", "31/10/1959"},
      {"d15", "59/10"},           {"d16", "1959/10"},    {"d13", "10/59"},     {"d14", "10/1959"},
      {"d9", "59/10/31"},         {"d10", "1959/10/31"}, {"d11", "591031"},    {"d12", "19591031"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(kHalloween59, q(c.picture)), q(c.text)) << c.picture;
  // The two system forms have no fixed text, so Qt's own formatting of the same date is the
  // measure.
  EXPECT_EQ(formatPicture(kHalloween59, q("d17")), QLocale::system().toString(QDate(1959, 10, 31), QLocale::ShortFormat));
  EXPECT_EQ(formatPicture(kHalloween59, q("d18")), QLocale::system().toString(QDate(1959, 10, 31), QLocale::LongFormat));
  // A year kept as a plain number goes through a number picture; 1959 is no day number here.
  EXPECT_EQ(formatPicture(1959, q("n4b")), q("1959"));
  EXPECT_EQ(formatPicture(0, q("n4b")), QString());
}

TEST(DatePicture, LeadingZeroSeparatorAndBlank) {
  const int may3 = dayNumber(1959, 5, 3);
  struct Case { int day; const char* picture; const char* text; };
  // The leading zero concerns a day or month that opens the text: @d1 gives "5/03/59" and @D01
  // "05/03/59", while a numeric part further on has two digits either way. As separators "_"
  // stands for a blank and "`" for a comma, and a form with a month name, such as @d3, ignores the
  // separator. Day 0 is a real date without b and blank with it; days outside the range show
  // nothing.
  const Case cases[] = {
      {may3, "@d1", "5/03/59"},         {may3, "@D01", "05/03/59"},       {may3, "@d4", "May 3, 1959"},
      {may3, "@d3", "MAY 3,1959"},      {may3, "@d7", "3 MAY 59"},        {may3, "@d08", "03 MAY 1959"},
      {may3, "@d10", "1959/05/03"},     {may3, "@d11", "590503"},         {may3, "@d6", "3/05/1959"},
      {kHalloween59, "@D06.B", "31.10.1959"}, {kHalloween59, "@d6-", "31-10-1959"},
      {kHalloween59, "@d6_", "31 10 1959"},   {kHalloween59, "@d6`", "31,10,1959"},
      {kHalloween59, "@D15-", "59-10"},       {kHalloween59, "@d3.", "OCT 31,1959"},
      {0, "@d17b", ""},                 {0, "@D06.B", ""},                {0, "@d2", "12/28/1800"},
      {-1, "@d2", ""},                  {kLastDayNumber + 1, "@d2", ""},  {kLastDayNumber, "@d2", "12/31/9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.day, q(c.picture)), q(c.text)) << c.picture;
  // The system form keeps the locale's own separators, so the added hyphen changes nothing.
  EXPECT_EQ(formatPicture(kHalloween59, q("@d17-")), formatPicture(kHalloween59, q("@d17")));
}

TEST(DatePicture, ReadsTypedDates) {
  // Two typed year digits pass through the hundred-year window, so this follows the running year
  // and is not fixed at 1959.
  const int yy59 = dayNumber(expandYear(59, thisYear()), 10, 31);
  // Forms without a day read as the first of the month.
  const int oct59 = dayNumber(1959, 10, 1);
  struct Case { const char* text; const char* picture; int day; };
  // The order of the parts comes from the picture, but separators are interchangeable. Undivided
  // digits are split by the form: "103159" under d1 is month, day, year, and "591031" under d11
  // begins with the year. Without a year, as in "1031", the current one is taken. One separator
  // left at the end is accepted, a fourth part is not. Impossible dates, numbers too long for a
  // year and days before the first date give 0.
  const Case cases[] = {
      {"10/31/1959", "d2", kHalloween59},     {"10-31-1959", "d2", kHalloween59},
      {" 10 31 1959 ", "d2", kHalloween59},   {"10.31.59", "d1", yy59},
      {"October 31, 1959", "d4", kHalloween59}, {"oct 31,1959", "d3", kHalloween59},
      {"october 31 1959", "d3", kHalloween59}, {"31 OCT 1959", "d8", kHalloween59},
      {"31 oct 59", "d7", yy59},              {"31/10/1959", "d6", kHalloween59},
      {"31/10/59", "d5", yy59},               {"1959/10/31", "d10", kHalloween59},
      {"59/10/31", "d9", yy59},               {"19591031", "d12", kHalloween59},
      {"591031", "d11", yy59},                {"103159", "d1", yy59},
      {"10/1959", "d14", oct59},              {"1959/10", "d16", oct59},
      {"59/10", "d15", dayNumber(expandYear(59, thisYear()), 10, 1)},
      {"10/59", "d13", dayNumber(expandYear(59, thisYear()), 10, 1)},
      {"Oct 31 1959", "d2", kHalloween59},    // a month name is understood in any form
      {"10/31", "d2", dayNumber(thisYear(), 10, 31)},
      {"1031", "d1", dayNumber(thisYear(), 10, 31)},
      {"", "d2", 0},  {"abc", "d2", 0},  {"13/31/1959", "d2", 0},  {"2/30/1959", "d2", 0},
      {"1/2/3/4", "d2", 0},  {"10/31/1959/", "d2", kHalloween59},  {"99999999999/1/1", "d2", 0},
      {"12/27/1800", "d2", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deformatPicture(q(c.text), q(c.picture)).toInt(), c.day) << c.text << " " << c.picture;
}

TEST(DatePicture, ReadsBackEveryFormItShows) {
  for (int form = 1; form <= 18; ++form) {
    const QString pic = QStringLiteral("@d%1").arg(form);
    for (int day : {kHalloween59, dayNumber(2001, 1, 2), dayNumber(1999, 12, 9), dayNumber(2024, 2, 29)}) {
      const QString text = formatPicture(day, pic);
      int expected = day;
      // These forms show no day, so 31 October comes back as 1 October. This has to come before
      // the year is adjusted below, which takes month and day from the result.
      if (form >= 13 && form <= 16) expected = dayNumber(yearOf(day), monthOf(day), 1);
      // The locale's format tells whether a system form writes two or four year digits; for the
      // fixed forms it plays no part.
      const QString qtFormat = QLocale::system().dateFormat(form == 17 ? QLocale::ShortFormat : QLocale::LongFormat);
      const bool twoDigitYear = form == 1 || form == 5 || form == 7 || form == 9 || form == 11 || form == 13 ||
                                form == 15 || (form >= 17 && !qtFormat.contains(q("yyyy")));
      // With two year digits the century is lost, so the year is expected where the window puts
      // it: "10/59" from @d13 is 1 October of whichever year 59 stands for now.
      if (twoDigitYear)
        expected = dayNumber(expandYear(yearOf(day) % 100, thisYear()), monthOf(expected), dayOfMonth(expected));
      EXPECT_EQ(deformatPicture(text, pic).toInt(), expected) << pic.toStdString() << " " << text.toStdString();
    }
  }
}

TEST(DatePicture, SystemFormsFollowTheLocale) {
  using namespace rt::pictureforms;
  // These locales differ in the order of day, month and year and in their month names; "C" does
  // not depend on the machine's settings.
  const char* locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "C"};
  for (const char* name : locales) {
    const QLocale locale{q(name)};
    for (const char* pic : {"@d17", "@d18b"}) {
      const Picture p(q(pic));
      const QLocale::FormatType type = p.form() == 17 ? QLocale::ShortFormat : QLocale::LongFormat;
      for (int day : {kHalloween59, dayNumber(2003, 4, 5)}) {
        const QString text = formatDate(p, day, locale);
        EXPECT_EQ(text, locale.toString(dateOf(day), type)) << name;
        // A fixed year is passed for the century window, so the result does not shift with the
        // clock.
        const QDate typed = dateOf(deformatDate(p, text, locale, 2025));
        EXPECT_EQ(typed.month(), monthOf(day)) << name << " " << text.toStdString();
        EXPECT_EQ(typed.day(), dayOfMonth(day)) << name << " " << text.toStdString();
        // A short format may write two year digits, so just the last two are compared.
        EXPECT_EQ(typed.year() % 100, yearOf(day) % 100) << name << " " << text.toStdString();
      }
      // Day 0 is blank under @d18b, while @d17 shows it as a date.
      EXPECT_EQ(formatDate(p, 0, locale).isEmpty(), p.blankWhenZero());
    }
  }
}

TEST(TimePicture, Formats) {
  const int t1_02_03 = timeValue(1, 2, 3);
  const int t13_30_45 = timeValue(13, 30, 45);
  struct Case { int time; const char* picture; const char* text; };
  // Value 0 is no time and 1 is midnight: under @t4b the first is blank and the second "0:00:00",
  // whereas @t4 shows the same text for both. Hundredths are dropped without rounding, so
  // 0:03:45.99 stays "0:03:45". The twelve-hour forms write hour 0 as 12AM and hour 12 as 12PM,
  // and 25 hours are shown as they are.
  const Case cases[] = {
      {t1_02_03, "@t4", "1:02:03"},    {t1_02_03, "@T04", "01:02:03"},   {t1_02_03, "@t1", "1:02"},
      {t1_02_03, "@t2", "0102"},       {t1_02_03, "@t3", "1:02AM"},      {t1_02_03, "@t5", "010203"},
      {t1_02_03, "@t6", "1:02:03AM"},  {t13_30_45, "@t3", "1:30PM"},     {t13_30_45, "@t6", "1:30:45PM"},
      {t13_30_45, "@T4_", "13 30 45"}, {t13_30_45, "@t4.", "13.30.45"},  {t13_30_45, "@t01-", "13-30"},
      {timeValue(0, 15, 0), "@t3", "12:15AM"},  {timeValue(12, 0, 0), "@t3", "12:00PM"},
      {timeValue(25, 0, 0), "@t4", "25:00:00"}, {timeValue(0, 3, 45, 99), "@t4", "0:03:45"},
      {0, "@t4b", ""},  {0, "@t4", "0:00:00"},  {1, "@t4b", "0:00:00"},  {-1, "@t4", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.time, q(c.picture)), q(c.text)) << c.picture;
  EXPECT_EQ(formatPicture(t13_30_45, q("@T7")), QLocale::system().toString(QTime(13, 30, 45), QLocale::ShortFormat));
}

TEST(TimePicture, SongTimesShowWithOneLeadingZeroToTrim) {
  // Song lengths are shown through @t4 and trimmed of leading "0" and ":" down to four characters,
  // so @t4 must give exactly these texts.
  struct Case { int time; const char* text; };
  const Case cases[] = {{timeValue(0, 3, 45), "0:03:45"}, {timeValue(0, 0, 5), "0:00:05"},
                        {timeValue(1, 2, 3), "1:02:03"},  {timeValue(1, 0, 0), "1:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.time, q("@t4")), q(c.text));

  // Minutes-and-seconds texts fold the hours into the minutes; 3 minutes 5 seconds is " 3:05".
  const auto minutesText = [](int time) {
    const TimeParts p = timeParts(time);
    // No time gives five blanks, as wide as " 3:05". A length of zero has the value 1 and would
    // show " 0:00" instead.
    if (time == 0) return QString(5, QLatin1Char(' '));
    // For 1:03:05 the minutes are 60 + 3, so the text is "63:05". The seconds need @N02 to keep
    // the zero in "05".
    return formatPicture(p.hours * 60 + p.minutes, q("@n2")) + q(":") + formatPicture(p.seconds, q("@N02"));
  };
  EXPECT_EQ(minutesText(timeValue(0, 3, 5)), q(" 3:05"));
  EXPECT_EQ(minutesText(timeValue(0, 0, 5)), q(" 0:05"));
  EXPECT_EQ(minutesText(timeValue(1, 3, 5)), q("63:05"));
  EXPECT_EQ(minutesText(0), q("     "));
}

TEST(TimePicture, ReadsTypedTimes) {
  struct Case { const char* text; const char* picture; int time; };
  // A single number is the hour, and two parts are hours and minutes even under @t4, so "3:45" is
  // a quarter to four and not a song length. Undivided digits are split from the right in pairs:
  // "130" is 1:30. An AM or PM is understood under a form that shows none, but hour 13 with PM is
  // refused, although 25 hours without it are accepted. A fraction ".5" is 50 hundredths.
  const Case cases[] = {
      {"3:45", "@t4", timeValue(3, 45, 0)},    {"2:00", "@t1", 720001},
      {"1:02:03", "@t4", timeValue(1, 2, 3)},  {"0:03:45", "@t4", timeValue(0, 3, 45)},
      {"11:30PM", "@t3", timeValue(23, 30, 0)}, {"11:30 pm", "@t4", timeValue(23, 30, 0)},
      {"12:15AM", "@t3", timeValue(0, 15, 0)}, {"12:15PM", "@t3", timeValue(12, 15, 0)},
      {"1130", "@t2", timeValue(11, 30, 0)},   {"113045", "@t5", timeValue(11, 30, 45)},
      {"130", "@t1", timeValue(1, 30, 0)},     {"13 30 45", "@T4_", timeValue(13, 30, 45)},
      {"13.30.45", "@t4.", timeValue(13, 30, 45)}, {"1:02:03.5", "@t4", timeValue(1, 2, 3, 50)},
      {"5", "@t4", timeValue(5, 0, 0)},        {"25:00:00", "@t4", timeValue(25, 0, 0)},
      {"", "@t4b", 0},  {"abc", "@t4", 0},  {"25:61", "@t4", 0},  {"1:2:3:4:5", "@t4", 0},
      {"13PM", "@t3", 0},  {"1234567", "@t4", 0},  {"99999999:00", "@t4", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deformatPicture(q(c.text), q(c.picture)).toInt(), c.time) << c.text << " " << c.picture;
  for (int form = 1; form <= 7; ++form) {
    const QString pic = QStringLiteral("@t%1").arg(form);
    // Forms 1 to 3 leave the seconds out; for the system form the locale's format decides, since
    // "s" marks seconds in Qt's formats.
    const bool seconds = form == 7 ? QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('s'))
                                   : form >= 4;
    // Seconds that were not shown come back as 0, so 13:30:45 through @t1 must read as 13:30:00.
    const int shown = seconds ? timeValue(13, 30, 45) : timeValue(13, 30, 0);
    EXPECT_EQ(deformatPicture(formatPicture(timeValue(13, 30, 45), pic), pic).toInt(), shown) << form;
  }
}

TEST(PatternPicture, FillsDigitPlacesFromTheRight) {
  struct Case { Value value; const char* picture; const char* text; };
  // An unused "<" becomes a blank and an unused "#" a zero: 7 gives "007" in "###", and 85 gives "
  // 85" in "<<#". Digits beyond the places are put in front, so 12 in "(<)" is "(12)". The sign is
  // lost and fractions are rounded, so -7 shows as " 7" and 2.6 as " 3". A pattern without places
  // shows its own text.
  const Case cases[] = {
      {1, "@p(<)p", "(1)"},          {12, "@p(<)p", "(12)"},          {0, "p(<<#)pb", ""},
      {85, "p(<<#)pb", "( 85)"},     {120, "p(<<#)pb", "(120)"},      {0, "p(<<#)p", "(  0)"},
      {7, "pPage <<<#p", "Page    7"}, {12345, "pPage <<<#p", "Page 12345"}, {1, "@p<<-pb", " 1-"},
      {7, "@P###P", "007"},          {7, "@K##K", "07"},              {Value(2.6), "@p<#p", " 3"},
      {-7, "@p<#p", " 7"},           {5, "@pNo digitsp", "No digits"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.value, q(c.picture)), q(c.text)) << c.picture;

  struct Read { const char* text; const char* picture; qint64 value; };
  // Reading gathers the digits and skips the text around them. No digits, or more than a qint64
  // can hold, give 0.
  const Read reads[] = {{"(120)", "p(<<#)pb", 120}, {"Page    7", "pPage <<<#p", 7}, {"", "@p(<)p", 0},
                        {"( x )", "@p(<)p", 0},     {"99999999999999999999999", "@p(<)p", 0}};
  for (const auto& r : reads) EXPECT_EQ(deformatPicture(q(r.text), q(r.picture)), Value(r.value)) << r.text;
}

TEST(Picture, TellsTypedTextItCannotReadFromTextThatReadsAsNothing) {
  struct Case { const char* text; const char* picture; bool fits; };
  // A result of 0 cannot tell an entered zero from an unreadable text, which is what these rows
  // separate: "0" fits and "abc" does not, though both read as 0. The whole text has to be
  // readable, so "12a" fails under @n4 even with a numeric beginning. Empty or blank entries fit,
  // and text and pattern pictures take the entries tried here.
  const Case cases[] = {
      {"", "@d2", true},          {"  ", "@n4b", true},        {"1995", "n4b", true},      {"1,234", "@n8", true},
      {"-5", "@n-4", true},       {"0", "@n4b", true},         {"01/01/1995", "n4b", false}, {"abc", "@n4", false},
      {"12a", "@n4", false},      {"1/2/1995", "@d2", true},   {"Oct 31, 1959", "@d3", true}, {"13/45/1990", "@d2", false},
      {"abc", "@d2", false},      {"2/30/1995", "@d2", false}, {"3:25", "@t4", true},      {"0:00", "@t4", true},
      {"25:61", "@t4", false},    {"abc", "@t4", false},       {"anything", "@s5", true},  {"( x )", "@p(<)p", true},
      {"anything", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(fitsPicture(q(c.text), q(c.picture)), c.fits) << c.text << " " << c.picture;
}

TEST(Picture, SurvivesRandomPicturesAndTexts) {
  // The standard fixes what this generator yields for a given seed, so a failing picture turns up
  // again on the next run.
  std::mt19937 rng(20240601);
  // The last two bytes are one accented letter in UTF-8, so characters outside ASCII occur as
  // well.
  const QString alphabet = q("@sSnNdDtTpPkKeE0123456789-_.`*~Bb<#() V:/,aAmM\xc3\xa9");
  const auto randomText = [&](int maxLength) {
    QString s;
    // The length runs from 0 to maxLength, so empty pictures and empty texts are drawn too.
    const int n = int(rng() % (maxLength + 1));
    for (int i = 0; i < n; ++i) s += alphabet.at(rng() % alphabet.size());
    return s;
  };
  // The values lie at the edges of conversion: both ends of qint64, reals far too large or too
  // small for the places, a value that is no number, and texts.
  const Value values[] = {Value(0), Value(-1), Value(kHalloween59), Value(std::numeric_limits<qint64>::max()),
                          Value(std::numeric_limits<qint64>::min()), Value(1e300), Value(-1e-300),
                          Value(std::nan("")), Value(q("12:30")), Value(q("")), Value(INT_MAX)};
  for (int i = 0; i < 20000; ++i) {
    const QString pic = randomText(14);
    const Picture p(pic);
    for (const Value& v : values) {
      const QString shown = p.format(v);
      if (!p.isValid()) EXPECT_TRUE(shown.isEmpty()) << pic.toStdString();
      // Leaves room for 1e300, which takes 301 digits before any grouping, while still catching a
      // text that grows without bound.
      ASSERT_LT(shown.size(), 2000) << pic.toStdString();
    }
    const Value read = p.deformat(randomText(20));
    if (!p.isValid()) EXPECT_EQ(read, Value(0)) << pic.toStdString();
    // Holds for unreadable texts too, since they read as 0, which lies in the range.
    if (p.kind() == Picture::Kind::Date) EXPECT_TRUE(read.toInt() >= 0 && read.toInt() <= kLastDayNumber);
    if (p.kind() == Picture::Kind::Time) EXPECT_GE(read.toInt(), 0);
  }
}

TEST(Picture, SizesBeyondWhatPicturesAllowAreRefusedAndClamped) {
  // The limits concern sizes and say nothing about whether a picture is valid: @d99 is within them
  // although the date forms end at 18. Clamping lowers a text picture to 65535 and keeps its
  // spelling, with or without "@" and in either letter case. A number picture above 255 and the
  // size 0 are reported as outside but returned unchanged.
  const struct { const char* picture; bool within; const char* clamped; } cases[] = {
      {"@s999999999", false, "@s65535"}, {"@S70000", false, "@S65535"}, {"s1000000", false, "s65535"},
      {"@s65535", true, "@s65535"},      {"@s20", true, "@s20"},        {"@n300", false, "@n300"},
      {"@n255", true, "@n255"},          {"@s0", false, "@s0"},         {"@E12", true, "@E12"},
      {"@d99", true, "@d99"},            {"", true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Picture::withinLimits(q(c.picture)), c.within) << c.picture;
    EXPECT_EQ(Picture::clamped(q(c.picture)), q(c.clamped)) << c.picture;
  }
}

/*
 * Checks the parser and the writer of list format texts against each other and each on its own.
 * Designed formats go through parseListFormat and back through buildListFormat and must come out
 * character for character the same. Other cases look at the parsed columns, change them before
 * writing, or pass malformed texts and expect no columns plus a reason. The result of parsing has
 * to be tested before it is dereferenced, because a rejected text gives an empty result and
 * explains itself through the error argument.
 */
#include <gtest/gtest.h>

#include "runtime/ui/ListFormat.h"

namespace {

// Every list format the windows are designed with, and the form a column is rebuilt in.
const char* const kDesignedFormats[] = {
    "120L(1)#2#@s30@",
    "120L(1)I#2#@s30@",
    "120L@s30@",
    "120L~Category~@s30@",
    "125L|M~Playlist Description~@S30@80L(2)|M~Last Edit Date~L(0)@d17@",
    "23R(2)|M~Seq~C(0)@n_5@80L(2)|M~Artist~L(0)@s50@80L(2)|M~Title~L(0)@s50@35R(2)|M~Time~@t4@"
     "80L(2)|M~Notes~@s50@",
    "75L(2)|M~Artist~@s30@75L(2)|M~Title~@s30@76L(2)|M~Album~@s30@74L(2)|M~Media~@s20@"
     "48L(2)|M~File Number~@s10@45R(2)|M~Release Date~C(0)@d2@120L(2)|M~Category~L(0)@s30@",
    "75L(2)|M~Artist~@s50@75L(2)|M~Title~@s50@76L(2)|M~Album~@s50@39L(2)|M~Media~@s20@"
     "43L(2)|M~File Number~@s20@51L(1)|M~Category~L(0)@s30@23R(2)|M~Time~C(0)@t4b@"
     "48R(2)|M~Release Date~C(0)@d2@24R(2)|M~BPM~C(0)@n_4b@120R(2)|M~User Defined Key Field~C(0)@s30@"
     "42R(2)|M~Last Played~C(0)@d17-@120R(2)|M~Style~C(0)@s30@21R(2)|M~Trk~C(0)@n3@"
     "35R(2)|M~Side/Disc~C(0)@n2b@8R(2)|M~Rating~C(0)@n2@",
    "77L(2)|M~Artist~@s50@75L(2)|M~Title~@s50@76L(2)|M~Album~@s50@39L(2)|M~Media~@s20@"
     "43L(2)|M~File Number~@s20@51L(1)|M~Category~L(0)@s30@23R(2)|M~Time~C(0)@t4b@"
     "36R(2)|M~Released~C(0)@d17b@24R(2)|M~BPM~C(0)@n_4b@120R(2)|M~User Defined Key Field~C(0)@s30@"
     "42R(2)|M~Last Played~C(0)@d17-@[10R|M@p(<)pb@12R|M@n3b@](21)|M~Track~120L(2)|M~Style~C(0)@s30@"
     "12R(2)|M~Chart Number~L(0)@n3@",
    "80L(2)|M~Album~@s50@80L(2)|M~Artist~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@"
     "45L(2)|M~Release Date~@d2@128R(2)|M~XCCD~C(1)@s32@",
    "80L(2)|M~Artist~@s50@80L(2)|M~Album~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@"
     "49R(2)|M~Released~C(1)@d2@128R(2)|M~XCCD~C(1)@s32@",
    "80L(2)|M~Artist~@s50@80L(2)|M~Album~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@"
     "49R(2)|M~Released~C(1)@d2@81L(1)|M~Category~@s30@128L(1)|M~XCCD~@s32@",
    "80L(2)|M~Artist~@s50@80L(2)|M~Album~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@"
     "49R(2)|M~Released~C(1)@d2@83L(1)|M~Category~@s30@128L(2)|M~XCCD~L(1)@s32@",
    "80L(2)|M~Artist~L(2)@s50@",
    "80L(2)|M~Category~L(2)@s30@",
    "80L(2)|M~Media~L(2)@s20@",
    "80L(2)|M~Tip~L(2)@s255@",
    "80L(4)|M~Playlist Description~L(1)@S20@",
    "80L@s20@",
    "80L~Media~@s20@",
    "[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~80L(2)|M~Artist~@s30@80L(2)|M~Title~@s30@"
     "23L(1)|M~Time~L(2)@s8@39L(2)|M~Media~@s20@48L(2)|M~File Number~L(0)@s20@"
     "46R(2)|M~Release Date~C(0)@d2@19R(2)|M~BPM~R(0)@n_4b@80L(2)|M~In/Out~L(0)@s20@",
    "[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~80L(2)|M~Artist~@s30@80L(2)|M~Title~@s30@"
     "23L(1)|M~Time~L(2)@s8@39L(2)|M~Media~@s20@48L(2)|M~File Number~L(0)@s20@"
     "46R(2)|M~Release Date~C(0)@d2@19R(2)|M~BPM~R(0)@n_4b@80L(2)|M~In/Out~L(0)@s20@"
     "120L(2)|M~Category~L(0)@s30@",
    "[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~80L(2)|M~Artist~@s30@80L(2)|M~Title~@s30@"
     "23L(1)|M~Time~L(2)@s8@46R(2)|M~Release Date~C(0)@d2@19R(2)|M~BPM~R(0)@n_4b@"
     "80L(2)|M~In/Out~L(0)@s20@",
    "80L(1)|~Paper Format~@s40@",
    "75L(2)M|~Artist~L@s50@#1#",
};

// A round trip compares spelling as well as meaning, so the parser has to remember choices that a
// fixed writing order would lose. For example, "M|" in the last format must not come back as "|M",
// and "C(0)" must not be shortened to "C".
TEST(ListFormat, DesignedFormatsRoundTripUnchanged) {
  for (const char* text : kDesignedFormats) {
    const QString format = QString::fromUtf8(text);
    QString error;
    const auto columns = rt::parseListFormat(format, &error);
    // ASSERT ends the whole test at the first format that is rejected, since the next line
    // dereferences the columns. The parser's own reason is printed beside the format.
    ASSERT_TRUE(columns) << text << ": " << error.toStdString();
    EXPECT_EQ(rt::buildListFormat(*columns), format);
  }
}

TEST(ListFormat, ColumnsCarryEveryPartAsWritten) {
  const auto columns =
      rt::parseListFormat(QStringLiteral("[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~80L(2)|M~Artist~L@s30@120L(1)I#2#@s30@"));
  ASSERT_TRUE(columns);
  // A group in brackets counts as one column here, with its two members held in its own list, so
  // the text gives three columns and not four.
  ASSERT_EQ(columns->size(), 3u);

  const rt::ListColumn& group = (*columns)[0];
  EXPECT_TRUE(group.isGroup);
  // The 25 comes from the parentheses after the closing bracket. It is the group's own width and
  // not the sum of its members, which would be 10 + 24 = 34.
  EXPECT_EQ(group.width, 25);
  EXPECT_EQ(group.modifiers, "|M");
  EXPECT_EQ(group.header, "Track");
  ASSERT_EQ(group.columns.size(), 2u);
  EXPECT_EQ(group.columns[0].width, 10);
  // "10L|" has no parentheses, so the indent is unset, which differs from an indent of 0. The
  // second member's "L(1)" gives 1.
  EXPECT_FALSE(group.columns[0].indent);
  EXPECT_EQ(group.columns[0].picture, "p(<)p");
  EXPECT_EQ(group.columns[1].indent, 1);
  EXPECT_FALSE(group.columns[1].header);

  const rt::ListColumn& artist = (*columns)[1];
  EXPECT_EQ(artist.width, 80);
  EXPECT_EQ(artist.justification, QLatin1Char('L'));
  EXPECT_EQ(artist.indent, 2);
  EXPECT_TRUE(artist.has(QLatin1Char('M')));
  EXPECT_TRUE(artist.has(QLatin1Char('|')));
  EXPECT_FALSE(artist.has(QLatin1Char('F')));
  EXPECT_EQ(artist.headerJustification, QLatin1Char('L'));
  // "~Artist~L@" justifies the header without giving an indent. "L(0)" would have to keep its 0,
  // or the round trip would drop the parentheses.
  EXPECT_FALSE(artist.headerIndent);
  EXPECT_FALSE(artist.field);

  const rt::ListColumn& shown = (*columns)[2];
  EXPECT_TRUE(shown.has(QLatin1Char('I')));
  EXPECT_EQ(shown.field, 2);
  // "#2#" stands before "@s30@" in this column, while other formats have the number after the
  // picture. The flag keeps the side, so that the writer can put the number back where it was.
  EXPECT_TRUE(shown.fieldBeforePicture);
  EXPECT_EQ(shown.picture, "s30");
}

// Unchanged modifiers keep the order they were written in, but set() has to place a new one among
// those present. The artist column starts with "M|", loses M, and then gains "*" and "_", which
// must end up before the "|" as "*_|". In the time column F goes in front of "|M" and gives "F|M".
TEST(ListFormat, ChangedColumnsAreWrittenWithModifiersInTheirOrder) {
  auto columns = rt::parseListFormat(QStringLiteral("75L(2)M|~Artist~L@s50@#1#23R(2)|M~Time~C(0)@t4b@"));
  ASSERT_TRUE(columns);
  rt::ListColumn& artist = (*columns)[0];
  artist.set(QLatin1Char('M'), false);
  artist.set(QLatin1Char('*'), true);
  artist.set(QLatin1Char('_'), true);
  // The "|" is already there at this point, so setting it again must not write it twice.
  artist.set(QLatin1Char('|'), true);
  artist.width = 90;
  // An indent without a value drops the parentheses altogether: "75L(2)" becomes "90L" and not
  // "90L(0)".
  artist.indent.reset();
  artist.picture = QStringLiteral("d17");
  rt::ListColumn& time = (*columns)[1];
  time.set(QLatin1Char('F'), true);
  // The ">" is part of the header text and is written between the tildes as it stands.
  time.header = QStringLiteral(">Time");
  EXPECT_EQ(rt::buildListFormat(*columns), "90L*_|~Artist~L@d17@#1#23R(2)F|M~>Time~C(0)@t4b@");
}

// Each text breaks the format at a different place, and the reason has to name that place. Only a
// part of the message is compared, so the wording around it may change without breaking the test.
TEST(ListFormat, TextsThatAreNoListFormatSayWhy) {
  struct Case {
    const char* text;
    // Positions in messages count from 1: the "L" that stands where a width is expected is the
    // first character of its text.
    const char* why;
  } const cases[] = {
      {"80X~Artist~", "justification"},
      {"L(2)|M", "unexpected \"L\" at position 1"},
      {"80L(2|M", "\")\" expected"},
      {"80L(2)|M~Artist", "closing \"~\" missing"},
      {"80L(2)|M~Artist~@s50", "closing \"@\" missing"},
      {"80L#x#@s50@", "not a number"},
      {"[10L@s3@24L@n3@", "\"]\" expected"},
      {"80L@s50@]", "unexpected \"]\""},
      {"80L@s50@Q", "unexpected \"Q\""},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(rt::parseListFormat(QString::fromUtf8(c.text), &error)) << c.text;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << c.text << " gave " << error.toStdString();
  }
  // An empty text is a valid format with no columns, so the result is set but its list is empty.
  // Callers can tell this from a rejected text, whose result is not set.
  const auto none = rt::parseListFormat(QString());
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace

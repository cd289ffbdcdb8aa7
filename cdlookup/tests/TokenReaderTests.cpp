/*
 * Checks the CDDB text readers and the server list against tables of inputs and expected results.
 * The readers take a text and a position by reference, so a row fixes both the value returned and
 * the place where the next read begins. The server tests parse single lines, then the built-in
 * presets, then a hosts file inside a sandbox. SCOPED_TRACE puts the row's text into a failure
 * message.
 */
#include <gtest/gtest.h>

#include "cdlookup/ServerList.h"
#include "cdlookup/TokenReader.h"
#include "runtime/testsupport/Sandbox.h"

using namespace cdl;

TEST(TokenReader, TokensAndLinesStopWhereTheyShould) {
  const struct {
    // The three readers share this signature, so one table and one loop serve them all.
    QByteArray (*read)(const QByteArray&, qsizetype&);
    const char* text;
    const char* token;
    qsizetype next;
  } cases[] = {
      {EatToken, "rock 0501f202", "rock", 5},
      {EatToken, "rock    0501f202", "rock", 8},          // blanks after the ending one too
      {EatToken, "rock\t\t0501f202", "rock", 5},          // but only one TAB
      {EatToken, "rock", "rock", 4},                      // the end is not stepped over
      {EatToken, " rock", "", 1},                         // a leading blank ends an empty token
      {FirstToken, " \r\n\t211 Found", "211", 8},         // leading white space skipped
      {FirstToken, "200  rock", "200", 4},                // no blanks after
      {EatLine, "A / B\r\nmisc", "A / B", 7},
      {EatLine, "A / B\n\nmisc", "A / B", 6},           // one line end only
      {EatLine, "A / B\rHost=1.2.3.4\r\nmisc", "A / B\rHost=1.2.3.4", 20},  // a bare CR ends nothing
      {EatLine, "A / B\r", "A / B\r", 6},
      {EatLine, "A / B", "A / B", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    qsizetype pos = 0;
    EXPECT_EQ(c.read(c.text, pos), c.token);
    EXPECT_EQ(pos, c.next);
  }
}

// The position moves past what was consumed even when no number results: "- 5" ends at 3, and
// twenty nines exceed the qint64 range but still end at 20.
TEST(TokenReader, NumbersNeedDigitsAndNoBlankAfterTheSign) {
  const struct {
    const char* text;
    std::optional<qint64> value;
    qsizetype next;
  } cases[] = {
      {"888 N000", 888, 4}, {"+888", 888, 4}, {"-12 x", -12, 4}, {"8880", 8880, 4}, {"888abc", 888, 3},
      {"abc", std::nullopt, 0}, {"", std::nullopt, 0}, {"+", std::nullopt, 1}, {"- 5", std::nullopt, 3},
      {"99999999999999999999", std::nullopt, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    qsizetype pos = 0;
    EXPECT_EQ(EatNum(c.text, pos), c.value);
    EXPECT_EQ(pos, c.next);
  }
}

// The protocol word matches in either case, and the port must be a number that fits a TCP port: 0,
// 70000 and -888 give nothing.
TEST(ServerList, ServerLinesGiveHostAndPortOrNothing) {
  const struct {
    const char* line;
    const char* host;
    int port;
  } cases[] = {
      {"cddb.example cddbp 888 N000.00 W000.00 Somewhere", "cddb.example", 888},
      {"cddb.example cddbp 8880", "cddb.example", 8880},
      {"cddb.example CDDBP 888", "cddb.example", 888},
      {"cddb.example cddbp abc Somewhere", nullptr, 0},
      {"cddb.example cddbp", nullptr, 0},
      {"cddb.example cddbp 0", nullptr, 0},
      {"cddb.example cddbp 70000", nullptr, 0},
      {"cddb.example cddbp -888", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<ServerAddress> a = parseServerLine(QString::fromLatin1(c.line));
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_EQ(a.has_value(), c.host != nullptr);
    if (!a) continue;
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
  }
}

TEST(ServerList, PresetsAreUsableServerLines) {
  const QStringList& lines = presetServerLines();
  ASSERT_EQ(lines.size(), 19);
  int on8880 = 0;
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    const std::optional<ServerAddress> a = parseServerLine(line);
    ASSERT_TRUE(a);
    EXPECT_EQ(line.section(' ', 1, 1), "cddbp");
    EXPECT_TRUE(a->port == 888 || a->port == 8880);
    // The comparison adds 1 or 0, which counts the presets on port 8880.
    on8880 += a->port == 8880;
  }
  EXPECT_EQ(parseServerLine(lines.first())->port, 888);
  EXPECT_EQ(on8880, 1);
}

TEST(ServerList, HostsFileKeepsOnlyCddbpLinesAfterItsHeader) {
  rt::test::Sandbox sandbox;
  // No file exists yet, so the result is empty; a file with only a header gives a list with no
  // lines instead.
  EXPECT_FALSE(loadHostsFile(sandbox.path("Hosts")));

  sandbox.writeFile("Hosts",
                    "a.example cddbp 888 header line is ignored\r\n"
                    "b.example http 80 Web\r\n"
                    "c.example CDDBP 888 N1 E2 Kept\r\n"
                    "\r\n"
                    "d.example smtp 25 Mail\r\n");
  // The first line is dropped although it is a valid cddbp line, and the kept one loses its line
  // end.
  EXPECT_EQ(*loadHostsFile(sandbox.path("Hosts")), QStringList{"c.example CDDBP 888 N1 E2 Kept"});

  sandbox.writeFile("Hosts", "header only\n");
  EXPECT_EQ(*loadHostsFile(sandbox.path("Hosts")), QStringList{});
}

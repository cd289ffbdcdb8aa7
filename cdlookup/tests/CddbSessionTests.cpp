/*
 * Plays whole CDDB conversations against CddbSession without a network, a window or a clock.
 * FakePort records what the session asks for, and Lookup joins it to an in-memory log and feeds
 * canned server replies by calling the session's handlers directly, in the order a socket would.
 * The tests then compare the commands sent, the state, the view, the INI keys and the log. Time
 * passes only when a test calls deadlinePassed(), and a connection is made only when a test says
 * so.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <map>

#include "cdlookup/CddbSession.h"
#include "cdlookup/LookupFiles.h"
#include "cdlookup/tests/LookupIni.h"
#include "cdlookup/tests/QtPrinting.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/CddbScripts.h"
#include "runtime/testsupport/Sandbox.h"

using cdl::CddbSession;
using cdl::DefaultButton;
using cdl::Deadline;
using namespace cdl::test;
using namespace rt::test;

namespace {

// A literal with the NUL bytes inside it.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, which is left off. The given length keeps the inner NULs,
  // where a plain conversion would stop at the first: "ja\0zz" gives 5 bytes, not 2.
  return QByteArray(text, N - 1);
}

// Records requests and never calls back into the session. A real socket would answer
// openConnection() and dropConnection() with signals; here a test sets the flags and calls
// CDDBConnect() or CDDBDisconnect() itself, so it can look at the moments in between.
struct FakePort : cdl::SessionPort {
  QByteArray sent;
  bool connected = false;
  bool connecting = false;
  int opens = 0;
  QString host;
  quint16 port = 0;
  bool windowClosed = false;
  QStringList logErrors;
  std::map<Deadline, int> deadlines;  // the running ones, with the time they were started with
  QStringList failures;

  void showProgress() override {}
  void openConnection(const QString& h, quint16 p) override {
    ++opens;
    host = h;
    port = p;
    connecting = true;
  }
  bool isConnected() const override { return connected; }
  void send(const QByteArray& bytes) override { sent += bytes; }
  void dropConnection() override { connected = connecting = false; }
  void closeWindow() override { windowClosed = true; }
  void reportLogError(const QString& reason) override { logErrors << reason; }
  void startDeadline(Deadline t, int milliseconds) override { deadlines[t] = milliseconds; }
  void stopDeadline(Deadline t) override { deadlines.erase(t); }
  int deadlineLeft(Deadline t) const override { return deadlines.count(t) ? deadlines.at(t) : -1; }
  void lookupFailed(const QString& status, const QString& detail) override {
    failures << (detail.isEmpty() ? status : status + " | " + detail);
  }
};

// One lookup: the session with a recording port and an in-memory log, connected and greeted up to the
// point where the query has been sent.
struct Lookup {
  // Declared before the session, which takes a reference to it on construction; the log likewise
  // outlives the session, as members are destroyed in reverse order.
  FakePort port;
  QBuffer log;
  // A host name with a blank, which must not split the hello line: the tests expect it to go out
  // as test.host.
  CddbSession session{port, QStringLiteral("test host")};

  Lookup() {
    log.open(QIODevice::WriteOnly);
    session.setLog(&log);
    session.setQueryArgs(QString::fromLatin1(kQueryLine));
  }
  // Connect pressed; the connection is still being made.
  void press(const QString& logon = QStringLiteral("me")) {
    session.bConnectClick(QStringLiteral("127.0.0.1 cddbp 888 loopback"), logon);
  }
  void connect(const QString& logon = QStringLiteral("me")) {
    press(logon);
    port.connecting = false;
    port.connected = true;
    session.CDDBConnect();
  }
  void toQuery() {
    connect();
    feed(kGreeting);
    feed(kHelloReply);
  }
  // Returns what the session sent in answer.
  QByteArray feed(const QByteArray& bytes) {
    // Emptied first, so the result is the answer to these bytes alone; a test that wants earlier
    // commands must have kept them.
    port.sent.clear();
    session.CDDBRead(bytes);
    return port.sent;
  }
  // The same bytes in pieces of 1 to 7 bytes; returns everything sent meanwhile.
  QByteArray feedInPieces(const QByteArray& bytes) {
    QByteArray all;
    // size % 7 + 1 runs from 1 up to 7 and then starts at 1 again, and at moves on by the old size
    // before it changes: ten bytes go as 1, 2, 3 and 4.
    for (qsizetype at = 0, size = 1; at < bytes.size(); at += size, size = size % 7 + 1) all += feed(bytes.mid(at, size));
    return all;
  }
  const cdl::LookupView& view() const { return session.view(); }
};

}  // namespace

class CddbSessionTest : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, and the sandbox with it; the Lookups inside
  // one test share it and can find INI keys that an earlier one wrote.
  rt::test::Sandbox sandbox;
};

// An exact match and a list of one row must lead to the same conversation: the only row is taken
// and read without asking the user.
TEST_F(CddbSessionTest, SingleMatchIsReadAndTheProgramEndsAtTheReplyAfterQuit) {
  for (const QByteArray& queryReply : {kExactMatch, kOneRowList}) {
    SCOPED_TRACE(queryReply.constData());
    Lookup l;
    l.press();
    EXPECT_EQ(l.port.host, "127.0.0.1");
    EXPECT_EQ(l.port.port, 888);
    EXPECT_EQ(l.view().status, "Working...");
    EXPECT_FALSE(l.view().connectEnabled);
    EXPECT_TRUE(l.view().resetEnabled);
    l.port.connected = true;
    l.session.CDDBConnect();
    EXPECT_EQ(l.view().status, "Connected.  Waiting for welcome message...");

    EXPECT_EQ(l.feed(kGreeting), hello("me", "test.host"));
    EXPECT_EQ(l.view().status, "Saying hello...");
    EXPECT_EQ(l.feed(kHelloReply), kQuery);
    EXPECT_EQ(l.view().status, "Performing query...");
    EXPECT_EQ(l.feed(queryReply), kReadRock);
    EXPECT_EQ(l.session.state(), CddbSession::ReadSent);
    ASSERT_EQ(l.view().rows.size(), 1);
    EXPECT_EQ(l.view().rows[0], (cdl::Match{"rock", "0501f202", "Some Artist / Some Album"}));
    EXPECT_EQ(l.view().selectedRow, 0);
    EXPECT_EQ(l.view().status, "Retrieving CD info...");
    EXPECT_FALSE(l.view().selectVisible);
    EXPECT_EQ(l.view().defaultButton, DefaultButton::Exit);
    EXPECT_EQ(iniKey("CDDB", "Matches"), "1 match(es) found");
    EXPECT_EQ(iniKey("CDDB", "Category"), "rock");
    EXPECT_EQ(iniKey("CDDB", "Status"), "Read");
    EXPECT_EQ(iniKey("CDDB", "CDDBCategory"), "rock");

    EXPECT_EQ(l.feed(kEntry), "sites\r\nquit\r\n");
    EXPECT_EQ(l.session.state(), CddbSession::QuitSent);
    EXPECT_EQ(l.view().status, "Closing Connection");
    EXPECT_FALSE(l.port.windowClosed);
    // The first reply after quit ends the program; it need not be the answer to quit itself, which
    // this test never feeds.
    EXPECT_EQ(l.feed(kSitesReply), "");
    EXPECT_TRUE(l.port.windowClosed);
    EXPECT_FALSE(l.port.connected);
    EXPECT_EQ(l.view().status, "");

    EXPECT_EQ(l.log.data(), kGreeting + hello("me", "test.host") + kHelloReply + kQuery + queryReply + kReadRock +
                                kEntry + "sites\r\nquit\r\n" + kSitesReply);
  }
}

TEST_F(CddbSessionTest, ListOfThreeWaitsForTheUserAndReadsTheChosenRow) {
  Lookup l;
  l.toQuery();
  EXPECT_EQ(l.feed(kThreeRowList), "");
  EXPECT_EQ(l.session.state(), CddbSession::WaitingForUser);
  ASSERT_EQ(l.view().rows.size(), 3);
  EXPECT_EQ(l.view().rows[2], (cdl::Match{"soundtrack", "0501f204", "E / F"}));
  EXPECT_EQ(l.view().selectedRow, -1);
  EXPECT_TRUE(l.view().selectVisible);
  EXPECT_EQ(l.view().defaultButton, DefaultButton::Select);
  EXPECT_FALSE(l.view().creditsVisible);
  EXPECT_EQ(l.view().help, "Select the closest match then click \"SELECT\"");
  EXPECT_EQ(l.view().status, "3 match(es) found");
  EXPECT_EQ(iniKey("CDDB", "Matches"), "3 match(es) found");
  // While the choice is open the key holds the last row's category; the click below replaces it
  // with that of the chosen row.
  EXPECT_EQ(iniKey("CDDB", "Category"), "soundtrack");
  EXPECT_EQ(iniKey("CDDB", "Status"), "<none>");

  // Replies while the user chooses are only logged.
  EXPECT_EQ(l.feed("210 stray\r\n"), "");
  EXPECT_EQ(l.session.state(), CddbSession::WaitingForUser);

  l.port.sent.clear();
  // Rows count from 0, so 1 is the second, misc 0501f203.
  l.session.buttonSelectClick(1);
  EXPECT_EQ(l.port.sent, "cddb read misc 0501f203\r\n");
  EXPECT_EQ(l.session.state(), CddbSession::ReadSent);
  EXPECT_FALSE(l.view().selectVisible);
  EXPECT_TRUE(l.view().creditsVisible);
  EXPECT_EQ(l.view().defaultButton, DefaultButton::Exit);
  EXPECT_EQ(iniKey("CDDB", "Category"), "misc");
  EXPECT_EQ(iniKey("CDDB", "CDDBCategory"), "misc");
  EXPECT_EQ(iniKey("CDDB", "Status"), "Read");
}

TEST_F(CddbSessionTest, SelectWithoutARowDoesNothingAndWithoutAConnectionOnlyResets) {
  Lookup l;
  l.toQuery();
  l.feed(kThreeRowList);
  l.port.sent.clear();
  l.session.buttonSelectClick(-1);
  EXPECT_EQ(l.session.state(), CddbSession::WaitingForUser);
  // The connection is gone but the session has not been told; it has to ask the port before it
  // sends. Finding none, it goes back to the start and leaves Status as it was.
  l.port.connected = false;
  l.session.buttonSelectClick(0);
  EXPECT_EQ(l.port.sent, "");
  EXPECT_EQ(l.session.state(), CddbSession::AwaitingGreeting);
  EXPECT_TRUE(l.view().connectEnabled);
  EXPECT_EQ(iniKey("CDDB", "Status"), "<none>");
}

TEST_F(CddbSessionTest, RepliesInPiecesActOnlyWhenCompleteAndLogEachByteOnce) {
  for (const QByteArray& queryReply : {kExactMatch, kThreeRowList}) {
    SCOPED_TRACE(queryReply.constData());
    // The same replies go to both, whole to one and in pieces to the other; commands and log must
    // come out equal, so no piece may be acted on early or logged twice.
    Lookup whole, pieces;
    whole.connect();
    pieces.connect();
    QByteArray wholeSent, piecesSent;
    for (const QByteArray& reply : {kGreeting, kHelloReply, queryReply, kEntry, kSitesReply}) {
      wholeSent += whole.feed(reply);
      piecesSent += pieces.feedInPieces(reply);
      // Only the list of three stops for a choice, which both sessions must get before the entry
      // can follow.
      if (reply == queryReply && pieces.session.state() == CddbSession::WaitingForUser) {
        whole.session.buttonSelectClick(2);
        pieces.session.buttonSelectClick(2);
        // feed() emptied sent before the list's last bytes, so it now holds just the read command
        // from the click.
        wholeSent += whole.port.sent;
        piecesSent += pieces.port.sent;
      }
    }
    EXPECT_EQ(piecesSent, wholeSent);
    EXPECT_EQ(pieces.log.data(), whole.log.data());
    EXPECT_TRUE(pieces.port.windowClosed);
  }

  // A list whose status line comes alone, and an entry that stops short of its full stop.
  Lookup l;
  l.toQuery();
  EXPECT_EQ(l.feed("211 Found inexact matches, list follows\r\n"), "");
  EXPECT_EQ(l.session.state(), CddbSession::CollectingList);
  EXPECT_EQ(l.feed("rock 0501f202 A / B\r\nmisc 0501f203 C / D\r\n"), "");
  // The rows have arrived, but they are shown only once the full stop closes the list.
  EXPECT_TRUE(l.view().rows.isEmpty());
  // A full stop and CR are not yet a line; the LF in the next piece completes it.
  EXPECT_EQ(l.feed(".\r"), "");
  EXPECT_EQ(l.feed("\n"), "");
  EXPECT_EQ(l.view().rows.size(), 2);
  l.session.buttonSelectClick(0);
  EXPECT_EQ(l.feed(kEntry.chopped(3)), "");
  EXPECT_EQ(l.session.state(), CddbSession::CollectingEntry);
  EXPECT_EQ(l.feed(".\r\n"), "sites\r\nquit\r\n");
}

TEST_F(CddbSessionTest, NoMatchQuitsWithoutAList) {
  // Set beforehand to show that a lookup without a match leaves the category alone.
  putKey("CDDB", "Category", "jazz");
  Lookup l;
  l.toQuery();
  EXPECT_EQ(l.feed(kNoMatch), "quit\r\n");
  EXPECT_EQ(l.session.state(), CddbSession::QuitSent);
  EXPECT_EQ(l.view().status, "Quit");
  EXPECT_FALSE(l.view().selectVisible);
  EXPECT_TRUE(l.view().rows.isEmpty());
  EXPECT_EQ(l.view().help, "");
  EXPECT_EQ(iniKey("CDDB", "Category"), "jazz");
  EXPECT_EQ(iniKey("CDDB", "Matches"), "Working...");
  l.feed(kBye);
  EXPECT_TRUE(l.port.windowClosed);
  EXPECT_TRUE(l.port.failures.isEmpty());
}

TEST_F(CddbSessionTest, UnexpectedRepliesEndTheLookupWithTheServersLine) {
  // Each case brings the session to some point with the replies in before, then sends one that
  // does not belong there. The status is "Error " and the first line of that reply: "more" in the
  // second line of the 500 reply is left out. The same 202 that ends a query normally is an error
  // when it answers a read.
  const struct {
    const char* name;
    QList<QByteArray> before;  // what the server said first
    QByteArray reply;
    const char* status;
  } cases[] = {
      {"greeting refused", {}, kRefused, "Error 432 No connections allowed: permission denied."},
      {"hello refused", {kGreeting}, "431 Handshake not successful, closing connection.\r\n",
       "Error 431 Handshake not successful, closing connection."},
      {"query: unknown code", {kGreeting, kHelloReply}, "500 Command syntax error.\r\nmore\r\n",
       "Error 500 Command syntax error."},
      {"query: no code", {kGreeting, kHelloReply}, "garbage\r\n", "Error garbage"},
      {"read: no such entry", {kGreeting, kHelloReply, kExactMatch}, kNoEntry,
       "Error 401 rock 0501f202 No such CD entry in database."},
      {"read: no match is no answer to a read", {kGreeting, kHelloReply, kExactMatch}, kNoMatch,
       "Error 202 No match for disc ID 0501f202."},
      {"control characters", {kGreeting, kHelloReply}, bytes("500 bad\0line\x01\rHost=1\r\n"),
       "Error 500 bad line  Host=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lookup l;
    l.connect();
    for (const QByteArray& reply : c.before) l.feed(reply);
    EXPECT_EQ(l.feed(c.reply), "");
    EXPECT_EQ(l.view().status, c.status);
    // Control characters are blanks by now: the NUL gives one, and \x01 and CR give the two before
    // Host=1. A CR or LF kept here could start a line of its own in the INI file.
    EXPECT_EQ(iniKey("CDDB", "Matches"), c.status);
    EXPECT_EQ(l.port.failures, QStringList{c.status});
    EXPECT_EQ(l.session.state(), CddbSession::AwaitingGreeting);
    EXPECT_FALSE(l.port.connected);
    EXPECT_TRUE(l.port.deadlines.empty());
    EXPECT_TRUE(l.view().connectEnabled);
    EXPECT_FALSE(l.view().resetEnabled);
    EXPECT_FALSE(l.port.windowClosed);
    EXPECT_TRUE(l.log.data().endsWith(c.reply));
  }
}

TEST_F(CddbSessionTest, LinesEndAtCrLfOrLfOnly) {
  // A bare CR neither ends a reply nor splits a row.
  Lookup l;
  l.toQuery();
  EXPECT_EQ(l.feed("211 Found inexact matches, list follows\r"), "");
  // The CR alone has not ended the status line, so the session still waits for the query's answer.
  EXPECT_EQ(l.session.state(), CddbSession::QuerySent);
  // The LF arrives now and completes the line. In the rows, the CR and \x01 inside the titles turn
  // into blanks and the NUL inside the category is dropped, so "ja\0zz" reads as jazz, in the INI
  // file too.
  EXPECT_EQ(l.feed(bytes("\nrock 0501f202 Some Title\rHost=1.2.3.4\r\nja\0zz 0501f203 Other\x01Title\r\n.\r\n")),
            "");
  ASSERT_EQ(l.view().rows.size(), 2);
  EXPECT_EQ(l.view().rows[0], (cdl::Match{"rock", "0501f202", "Some Title Host=1.2.3.4"}));
  EXPECT_EQ(l.view().rows[1], (cdl::Match{"jazz", "0501f203", "Other Title"}));
  EXPECT_EQ(iniKey("CDDB", "Category"), "jazz");

  // A server that ends its lines with LF alone.
  Lookup lf;
  lf.connect();
  lf.feed("201 ready\n");
  lf.feed("200 hello\n");
  EXPECT_EQ(lf.feed("211 Found\nrock 0501f202 A / B\nmisc 0501f203 C / D\n.\n"), "");
  EXPECT_EQ(lf.view().rows.size(), 2);
  lf.session.buttonSelectClick(0);
  EXPECT_EQ(lf.feed("210 rock 0501f202\nDTITLE=A / B\n.\n"), "sites\r\nquit\r\n");
}

TEST_F(CddbSessionTest, EmptyListSaysNotInDatabaseAndWaitsForTheUser) {
  Lookup l;
  l.toQuery();
  EXPECT_EQ(l.feed(kEmptyList), "sites\r\nquit\r\n");
  // Quit has been sent, yet the session stays with the user: the replies fed below must not close
  // the window, or the message would vanish unread.
  EXPECT_EQ(l.session.state(), CddbSession::WaitingForUser);
  EXPECT_TRUE(l.view().rows.isEmpty());
  EXPECT_EQ(l.view().help, "Your CD is not in the database.");
  EXPECT_EQ(l.view().status, "Closing Connection");
  EXPECT_EQ(iniKey("CDDB", "Matches"), "CD not in database");
  EXPECT_FALSE(l.view().selectVisible);
  EXPECT_TRUE(l.view().creditsVisible);
  EXPECT_EQ(l.view().defaultButton, DefaultButton::Exit);
  l.feed(kSitesReply + kBye);
  EXPECT_FALSE(l.port.windowClosed);
}

TEST_F(CddbSessionTest, ServerLineWithoutAUsablePortIsAnErrorInTheHostsFile) {
  Lookup l;
  // The word abc is no port number, so the line is refused before any connection is asked for and
  // opens stays 0.
  l.session.bConnectClick(QStringLiteral("cddb.example cddbp abc Nowhere"), QStringLiteral("me"));
  EXPECT_EQ(l.port.opens, 0);
  EXPECT_EQ(l.view().status, "Error in hosts file");
  EXPECT_EQ(iniKey("CDDB", "Matches"), "Error in hosts file");
  EXPECT_EQ(l.port.failures, QStringList{"Error in hosts file"});
  EXPECT_TRUE(l.view().connectEnabled);
  EXPECT_FALSE(l.view().resetEnabled);
}

TEST_F(CddbSessionTest, LogonIsTrimmedAndReplacedWhenEmptyOrSeveralWords) {
  // Outer blanks are trimmed off, giving me; an inner blank or nothing at all brings in the
  // replacement name, since the hello line separates its fields with blanks.
  const struct {
    const char* typed;
    const char* sent;
  } cases[] = {{"me", "me"}, {"  me  ", "me"}, {"two words", "krtiildkrmmy"}, {"", "krtiildkrmmy"}, {"   ", "krtiildkrmmy"}};
  for (const auto& c : cases) {
    Lookup l;
    l.connect(QString::fromLatin1(c.typed));
    EXPECT_EQ(l.session.logon(), c.sent);
    EXPECT_EQ(l.feed(kGreeting), hello(c.sent, "test.host"));
  }

  // The logon gives way to the protocol's line limit, counted in bytes.
  for (const QChar c : {QChar(u'x'), QChar(u'\u00e9')}) {
    Lookup l;
    l.connect(QString(100000, c));
    const QByteArray line = l.feed(kGreeting);
    EXPECT_LE(line.size(), CddbSession::kMaxLine);
    // In UTF-8 the x takes one byte and the accented letter two. A character is not cut in half,
    // so the accented line may end one byte short of the limit.
    EXPECT_GE(line.size(), CddbSession::kMaxLine - 1);
    EXPECT_TRUE(line.startsWith("cddb hello " + QString(8, c).toUtf8()));
    EXPECT_TRUE(line.endsWith(" test.host CDLkup 2.0\r\n"));
    EXPECT_TRUE(QString::fromUtf8(line).startsWith("cddb hello " + l.session.logon() + " "));
  }
}

TEST_F(CddbSessionTest, MalformedRepliesEndInAnErrorStateWithoutHanging) {
  // A line that never ends: refused once it passes the limit, and none of it goes to the log.
  Lookup endless;
  endless.toQuery();
  const qsizetype logged = endless.log.data().size();
  const QByteArray block(64 * 1024, 'x');
  // The limit is 1024 KB by the message below, so 16 blocks of 64 KB just reach it and the 17th,
  // let in by <=, goes past.
  for (qsizetype fed = 0; fed <= CddbSession::kMaxReply; fed += block.size()) endless.feed(block);
  EXPECT_EQ(endless.session.state(), CddbSession::AwaitingGreeting);
  EXPECT_EQ(endless.view().status, "Error - the reply from the server is too large (more than 1024 KB)");
  EXPECT_EQ(endless.log.data().size(), logged);

  // Garbage for a greeting.
  Lookup garbage;
  garbage.connect();
  garbage.feed("\x01\x02garbage\r\n");
  EXPECT_EQ(garbage.session.state(), CddbSession::AwaitingGreeting);
  EXPECT_TRUE(garbage.view().status.startsWith("Error "));

  EXPECT_EQ(endless.port.failures.size(), 1);
}

TEST_F(CddbSessionTest, MatchesThatDoNotFitInAReadLineAreRefusedAndNothingIsStored) {
  const QByteArray huge(300 * 1024, 'c');
  // The literal is a read line with an empty category, 21 bytes without the closing NUL that
  // sizeof counts. A category of kMaxLine - 21 bytes therefore fills the line exactly, and one
  // more byte is too much.
  const QByteArray fits(CddbSession::kMaxLine - int(sizeof("cddb read  0501f202\r\n") - 1), 'c');
  const struct {
    const char* name;
    QByteArray reply;
    bool refused;
  } cases[] = {
      {"exact match with a huge category", "200 " + huge + " 0501f202 T\r\n", true},
      {"huge category in a list", "211 Found\r\nrock 0501f202 A\r\n" + huge + " 0501f203 B\r\n.\r\n", true},
      {"huge disc identifier", "200 rock " + huge + " T\r\n", true},
      {"one byte past the line", "200 " + fits + "c 0501f202 T\r\n", true},
      {"the longest that fits", "200 " + fits + " 0501f202 T\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so a category stored by an earlier one cannot pass for an
    // untouched key.
    putKey("CDDB", "Category", "before");
    Lookup l;
    l.toQuery();
    const QByteArray sent = l.feed(c.reply);
    if (!c.refused) {
      EXPECT_EQ(sent, "cddb read " + fits + " 0501f202\r\n");
      EXPECT_EQ(iniKey("CDDB", "Category"), QString::fromLatin1(fits));
      continue;
    }
    EXPECT_EQ(sent, "");
    const QString status = "Error - a match from the server does not fit in a protocol line";
    EXPECT_EQ(l.port.failures, QStringList{status});
    EXPECT_EQ(iniKey("CDDB", "Matches"), status);
    EXPECT_EQ(iniKey("CDDB", "Category"), "before");
    // All or nothing: in the list case the good first row is not shown either.
    EXPECT_TRUE(l.view().rows.isEmpty());
    EXPECT_EQ(l.session.state(), CddbSession::AwaitingGreeting);
  }
}

TEST_F(CddbSessionTest, ClosedConnectionEndsTheLookupUnlessItWasOver) {
  // The field fails means the user is told that the server closed the connection, closes that the
  // window goes away. After an empty list neither holds: the lookup was over, but the message
  // stays up.
  const struct {
    const char* name;
    QList<QByteArray> replies;
    bool fails;
    bool closes;
  } cases[] = {
      {"before the greeting", {}, true, false},
      {"after hello", {kGreeting}, true, false},
      {"after the query", {kGreeting, kHelloReply}, true, false},
      {"in the middle of the list", {kGreeting, kHelloReply, "211 Found\r\nrock 0501f202 A\r\n"}, true, false},
      {"with a list to choose from", {kGreeting, kHelloReply, kThreeRowList}, true, false},
      {"in the middle of the entry", {kGreeting, kHelloReply, kExactMatch, kEntry.left(120)}, true, false},
      {"after the entry", {kGreeting, kHelloReply, kExactMatch, kEntry}, false, true},
      {"after no match", {kGreeting, kHelloReply, kNoMatch}, false, true},
      {"after an empty list", {kGreeting, kHelloReply, kEmptyList}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lookup l;
    l.connect();
    for (const QByteArray& reply : c.replies) l.feed(reply);
    const QString before = l.view().status;
    l.session.CDDBDisconnect();
    EXPECT_EQ(l.port.failures, c.fails ? QStringList{"Error - the server closed the connection"} : QStringList{});
    EXPECT_EQ(l.view().status, c.fails ? "Error - the server closed the connection" : c.closes ? "" : before);
    EXPECT_EQ(iniKey("CDDB", "Matches").startsWith("Error"), c.fails);
    EXPECT_EQ(l.port.windowClosed, c.closes);
    EXPECT_EQ(l.session.state(), CddbSession::AwaitingGreeting);
    EXPECT_TRUE(l.port.deadlines.empty());
  }

  // The end of a connection this side reset is no news.
  Lookup reset;
  reset.toQuery();
  reset.session.ResetConnClick();
  // Reset has already ended the lookup; the socket's late reports of a disconnect and an error
  // must add neither a failure nor a status.
  reset.session.CDDBDisconnect();
  reset.session.CDDBError("Socket error: gone");
  EXPECT_TRUE(reset.port.failures.isEmpty());
  EXPECT_EQ(reset.view().status, "");

  // A socket error ends it as the Reset button does, with the socket layer's reason.
  Lookup failed;
  failed.press();
  failed.session.CDDBError("Socket error: Connection refused");
  EXPECT_EQ(failed.view().status, "Error - try a different server");
  EXPECT_EQ(iniKey("CDDB", "Matches"), "Error - try a different server");
  EXPECT_EQ(failed.port.failures, QStringList{"Error - try a different server | Socket error: Connection refused"});
  EXPECT_TRUE(failed.view().connectEnabled);
  EXPECT_FALSE(failed.view().resetEnabled);
  EXPECT_FALSE(failed.port.connecting);
}

TEST_F(CddbSessionTest, EveryWaitForTheServerHasItsDeadline) {
  // Seconds for connecting, for a reply and for the whole lookup. All differ, so the message tells
  // which one was used, and 3.5 shows that fractions survive.
  const cdl::Timeouts timeouts{2, 3.5, 40};
  const struct {
    const char* name;
    QList<QByteArray> replies;
    bool connected;
    Deadline deadline;
    const char* status;  // nullptr: the lookup was over and the window closes
  } cases[] = {
      {"connect", {}, false, Deadline::Step, "Error - no connection to the server within 2 seconds"},
      {"greeting", {}, true, Deadline::Step, "Error - no reply from the server within 3.5 seconds"},
      {"query", {kGreeting, kHelloReply}, true, Deadline::Step, "Error - no reply from the server within 3.5 seconds"},
      {"list without its full stop", {kGreeting, kHelloReply, "211 Found\r\nrock 0501f202 A\r\n"}, true,
       Deadline::Step, "Error - no reply from the server within 3.5 seconds"},
      {"entry", {kGreeting, kHelloReply, kExactMatch, "210 rock 0501f202\r\n"}, true, Deadline::Step,
       "Error - no reply from the server within 3.5 seconds"},
      {"whole lookup", {kGreeting, kHelloReply}, true, Deadline::Session,
       "Error - the lookup took longer than 40 seconds"},
      {"answer to quit", {kGreeting, kHelloReply, kExactMatch, kEntry}, true, Deadline::Step, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lookup l;
    l.session.setTimeouts(timeouts);
    if (c.connected) {
      l.connect();
    } else {
      l.press();
    }
    for (const QByteArray& reply : c.replies) l.feed(reply);
    ASSERT_TRUE(l.port.deadlines.count(c.deadline));
    l.session.deadlinePassed(c.deadline);
    EXPECT_EQ(l.port.failures, c.status ? QStringList{c.status} : QStringList{});
    EXPECT_EQ(l.view().status, c.status ? c.status : "");
    if (c.status) EXPECT_EQ(iniKey("CDDB", "Matches"), c.status);
    EXPECT_EQ(l.port.windowClosed, !c.status);
    EXPECT_FALSE(l.port.connected);
    EXPECT_TRUE(l.port.deadlines.empty());
  }

  // The time each wait is given, and none while the user chooses.
  Lookup l;
  l.session.setTimeouts(timeouts);
  l.press();
  // Pressing Connect starts both, in milliseconds: 2 seconds give 2000 and 40 give 40000.
  EXPECT_EQ(l.port.deadlines, (std::map<Deadline, int>{{Deadline::Step, 2000}, {Deadline::Session, 40000}}));
  l.port.connected = true;
  l.session.CDDBConnect();
  EXPECT_EQ(l.port.deadlines[Deadline::Step], 3500);
  l.feed(kGreeting);
  l.feed(kHelloReply);
  // As if 15 of the 40 seconds were used up. The list then stops both deadlines, and the click
  // gives Session back its 25000, not a fresh 40000, while Step gets a full 3500.
  l.port.deadlines[Deadline::Session] = 25000;  // what is left of it
  l.feed(kThreeRowList);
  EXPECT_TRUE(l.port.deadlines.empty());
  l.session.buttonSelectClick(1);
  EXPECT_EQ(l.port.deadlines, (std::map<Deadline, int>{{Deadline::Step, 3500}, {Deadline::Session, 25000}}));
}

TEST_F(CddbSessionTest, UnwritableLogStopsTheStepAndIsReported) {
  Lookup l;
  QBuffer readOnly;
  // Opened for reading only, so each write to it fails.
  readOnly.open(QIODevice::ReadOnly);
  l.session.setLog(&readOnly);
  l.connect();
  // The log comes before the answer: with the greeting unlogged, no hello goes out and the state
  // stays.
  EXPECT_EQ(l.feed(kGreeting), "");
  EXPECT_EQ(l.port.logErrors.size(), 1);
  EXPECT_EQ(l.session.state(), CddbSession::AwaitingGreeting);
}

#include <gtest/gtest.h>

#include <QBuffer>

#include "cdlookup/CddbSession.h"
#include "cdlookup/LookupFiles.h"
#include "cdlookup/tests/LookupIni.h"
#include "cdlookup/tests/QtPrinting.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/CddbScripts.h"
#include "runtime/testsupport/Sandbox.h"

using cdl::CddbSession;
using cdl::DefaultButton;
using namespace cdl::test;
using namespace rt::test;

namespace {

struct FakePort : cdl::SessionPort {
  QByteArray sent;
  bool connected = false;
  int opens = 0;
  QString host;
  quint16 port = 0;
  bool windowClosed = false;
  QStringList logErrors;

  void showProgress() override {}
  void openConnection(const QString& h, quint16 p) override {
    ++opens;
    host = h;
    port = p;
    connected = true;
  }
  bool isConnected() const override { return connected; }
  void send(const QByteArray& bytes) override { sent += bytes; }
  void dropConnection() override { connected = false; }
  void closeWindow() override { windowClosed = true; }
  void reportLogError(const QString& reason) override { logErrors << reason; }
};

// One lookup: the session with a recording port and an in-memory log, connected and greeted up to the
// point where the query has been sent.
struct Lookup {
  FakePort port;
  QBuffer log;
  CddbSession session{port, QStringLiteral("test host")};

  Lookup() {
    log.open(QIODevice::WriteOnly);
    session.setLog(&log);
    session.setQueryArgs(QString::fromLatin1(kQueryLine));
  }
  void connect(const QString& logon = QStringLiteral("me")) {
    session.bConnectClick(QStringLiteral("127.0.0.1 cddbp 888 loopback"), logon);
  }
  void toQuery() {
    connect();
    feed(kGreeting);
    feed(kHelloReply);
  }
  // Returns what the session sent in answer.
  QByteArray feed(const QByteArray& bytes) {
    port.sent.clear();
    session.CDDBRead(bytes);
    return port.sent;
  }
  // The same bytes in pieces of 1 to 7 bytes; returns everything sent meanwhile.
  QByteArray feedInPieces(const QByteArray& bytes) {
    QByteArray all;
    for (qsizetype at = 0, size = 1; at < bytes.size(); at += size, size = size % 7 + 1) all += feed(bytes.mid(at, size));
    return all;
  }
  const cdl::LookupView& view() const { return session.view(); }
};

}  // namespace

class CddbSessionTest : public ::testing::Test {
 protected:
  rt::test::Sandbox sandbox;
};

TEST_F(CddbSessionTest, SingleMatchIsReadAndTheProgramEndsAtTheReplyAfterQuit) {
  for (const QByteArray& queryReply : {kExactMatch, kOneRowList}) {
    SCOPED_TRACE(queryReply.constData());
    Lookup l;
    l.connect();
    EXPECT_EQ(l.port.host, "127.0.0.1");
    EXPECT_EQ(l.port.port, 888);
    EXPECT_EQ(l.view().status, "Working...");
    EXPECT_FALSE(l.view().connectEnabled);
    EXPECT_TRUE(l.view().resetEnabled);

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
  EXPECT_EQ(iniKey("CDDB", "Category"), "soundtrack");
  EXPECT_EQ(iniKey("CDDB", "Status"), "<none>");

  // Replies while the user chooses are only logged.
  EXPECT_EQ(l.feed("210 stray\r\n"), "");
  EXPECT_EQ(l.session.state(), CddbSession::WaitingForUser);

  l.port.sent.clear();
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
    Lookup whole, pieces;
    whole.connect();
    pieces.connect();
    QByteArray wholeSent, piecesSent;
    for (const QByteArray& reply : {kGreeting, kHelloReply, queryReply, kEntry, kSitesReply}) {
      wholeSent += whole.feed(reply);
      piecesSent += pieces.feedInPieces(reply);
      if (reply == queryReply && pieces.session.state() == CddbSession::WaitingForUser) {
        whole.session.buttonSelectClick(2);
        pieces.session.buttonSelectClick(2);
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
  EXPECT_TRUE(l.view().rows.isEmpty());
  EXPECT_EQ(l.feed(".\r"), "");
  EXPECT_EQ(l.feed("\n"), "");
  EXPECT_EQ(l.view().rows.size(), 2);
  l.session.buttonSelectClick(0);
  EXPECT_EQ(l.feed(kEntry.chopped(3)), "");
  EXPECT_EQ(l.session.state(), CddbSession::CollectingEntry);
  EXPECT_EQ(l.feed(".\r\n"), "sites\r\nquit\r\n");
}

TEST_F(CddbSessionTest, UnexpectedQueryOrReadReplyQuitsWithoutAList) {
  putKey("CDDB", "Category", "jazz");
  for (const QByteArray& reply : {kNoMatch, kNoEntry, QByteArray("garbage\r\n")}) {
    SCOPED_TRACE(reply.constData());
    Lookup l;
    l.toQuery();
    if (reply == kNoEntry) {
      l.feed(kExactMatch);
      putKey("CDDB", "Category", "jazz");
    }
    EXPECT_EQ(l.feed(reply), "quit\r\n");
    EXPECT_EQ(l.session.state(), CddbSession::QuitSent);
    EXPECT_EQ(l.view().status, "Quit");
    EXPECT_FALSE(l.view().selectVisible);
    EXPECT_EQ(iniKey("CDDB", "Category"), "jazz");
    if (reply != kNoEntry) {
      EXPECT_TRUE(l.view().rows.isEmpty());
      EXPECT_EQ(l.view().help, "");
    }
    l.feed(kBye);
    EXPECT_TRUE(l.port.windowClosed);
  }
}

TEST_F(CddbSessionTest, EmptyListSaysNotInDatabaseAndWaitsForTheUser) {
  Lookup l;
  l.toQuery();
  EXPECT_EQ(l.feed(kEmptyList), "sites\r\nquit\r\n");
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

TEST_F(CddbSessionTest, RefusedGreetingOrHelloResetsAndStaysOpen) {
  for (const bool atHello : {false, true}) {
    Lookup l;
    l.connect();
    if (atHello) l.feed(kGreeting);
    EXPECT_EQ(l.feed(kRefused), "");
    EXPECT_EQ(l.view().status, "Error " + QString::fromLatin1(kRefused));
    EXPECT_EQ(l.session.state(), CddbSession::AwaitingGreeting);
    EXPECT_FALSE(l.port.connected);
    EXPECT_TRUE(l.view().connectEnabled);
    EXPECT_FALSE(l.port.windowClosed);
    EXPECT_TRUE(l.log.data().endsWith(kRefused));
    EXPECT_EQ(iniKey("CDDB", "Matches"), "Working...");
    EXPECT_TRUE(l.view().resetEnabled);
    l.session.ResetConnClick();
    EXPECT_EQ(l.view().status, "");
    EXPECT_FALSE(l.view().resetEnabled);
  }
}

TEST_F(CddbSessionTest, ServerLineWithoutAUsablePortIsAnErrorInTheHostsFile) {
  Lookup l;
  l.session.bConnectClick(QStringLiteral("cddb.example cddbp abc Nowhere"), QStringLiteral("me"));
  EXPECT_EQ(l.port.opens, 0);
  EXPECT_EQ(l.view().status, "Error in hosts file");
  EXPECT_EQ(iniKey("CDDB", "Matches"), "Error in hosts file");
  EXPECT_TRUE(l.view().connectEnabled);
  EXPECT_FALSE(l.view().resetEnabled);
}

TEST_F(CddbSessionTest, LogonIsTrimmedAndReplacedWhenEmptyOrSeveralWords) {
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
}

TEST_F(CddbSessionTest, MalformedRepliesEndInAnErrorStateWithoutHanging) {
  // A line that never ends: refused once it passes the limit, and none of it goes to the log.
  Lookup endless;
  endless.toQuery();
  const qsizetype logged = endless.log.data().size();
  const QByteArray block(64 * 1024, 'x');
  for (qsizetype fed = 0; fed <= CddbSession::kMaxReply; fed += block.size()) endless.feed(block);
  EXPECT_EQ(endless.session.state(), CddbSession::AwaitingGreeting);
  EXPECT_TRUE(endless.view().status.startsWith("Error xxx"));
  EXPECT_LT(endless.view().status.size(), 300);
  EXPECT_EQ(endless.log.data().size(), logged);

  // Garbage for a greeting.
  Lookup garbage;
  garbage.connect();
  garbage.feed("\x01\x02garbage\r\n");
  EXPECT_EQ(garbage.session.state(), CddbSession::AwaitingGreeting);
  EXPECT_TRUE(garbage.view().status.startsWith("Error "));

  // The connection closes in the middle of an entry.
  Lookup cut;
  cut.toQuery();
  cut.feed(kExactMatch);
  cut.feed(kEntry.left(120));
  cut.session.CDDBDisconnect();
  EXPECT_EQ(cut.session.state(), CddbSession::AwaitingGreeting);
  EXPECT_TRUE(cut.view().connectEnabled);
  EXPECT_FALSE(cut.port.windowClosed);

  // A socket error resets as the Reset button does.
  Lookup failed;
  failed.connect();
  failed.session.CDDBError();
  EXPECT_EQ(failed.view().status, "Error - try a different server");
  EXPECT_TRUE(failed.view().connectEnabled);
  EXPECT_FALSE(failed.view().resetEnabled);
  EXPECT_FALSE(failed.port.connected);
}

TEST_F(CddbSessionTest, UnwritableLogStopsTheStepAndIsReported) {
  Lookup l;
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  l.session.setLog(&readOnly);
  l.connect();
  EXPECT_EQ(l.feed(kGreeting), "");
  EXPECT_EQ(l.port.logErrors.size(), 1);
  EXPECT_EQ(l.session.state(), CddbSession::AwaitingGreeting);
}

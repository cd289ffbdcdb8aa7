/*
 * Drives the lookup window inside the test process against a scripted loopback server, with files
 * and settings in a sandbox and message boxes answered by script. The fixture turns automatic mode
 * on, so open() alone starts a lookup; tests of a lookup started by the user switch the mode off
 * and click bConnect. Results are read from the window's controls, the INI file and the log. The
 * Stage key marks a window that finished closing, so loops that check it clear it before opening
 * the next window.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTreeWidget>
#include <functional>
#include <sys/stat.h>

#include "cdlookup/LookupFiles.h"
#include "cdlookup/TfmCDDB.h"
#include "cdlookup/tests/LookupIni.h"
#include "cdlookup/tests/QtPrinting.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/CddbScripts.h"
#include "runtime/testsupport/LoopbackServer.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/UserInput.h"

using cdl::TfmCDDB;
using namespace cdl::test;
using namespace rt::test;

namespace {

// The hello command separates its fields with spaces, so a space in the host name would add a
// field; the expected text has dots there instead.
QByteArray localHost() { return QHostInfo::localHostName().replace(' ', '.').toUtf8(); }

}  // namespace

// Windows are local to the test bodies, so they are destroyed before the sandbox, prompts and
// server that they work with.
class LookupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // setPath() affects only QSettings objects created later, so it has to run before a test opens
    // its window.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, sandbox.configDir());
    putKey("CDDB", "CDDB", QString::fromLatin1(kQueryLine));
    putKey("Default", "AutomaticMode", "Y");
    putKey("Default", "Host", server.serverLine());
  }

  // The window as the program opens it, once its first activation has run. An automatic lookup that
  // fails at once may already have closed the window again, so the activation is told by its disc label.
  std::unique_ptr<TfmCDDB> open() {
    auto w = std::make_unique<TfmCDDB>();
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(waitFor([&] { return !control<QLabel>(*w, "CDDBReq")->text().isEmpty(); }));
    return w;
  }
  // Being hidden is not enough, since a window could vanish without saving its results. Stage is
  // read once, after the wait, so it must already be written when the window disappears.
  static bool closedItself(const TfmCDDB& w) {
    return waitFor([&] { return !w.isVisible(); }) && iniKey("Debug", "Stage") == "INI Written";
  }
  template <class T>
  static T* control(const TfmCDDB& w, const char* name) {
    // The lookup goes by object name and type together; if either is wrong the result is null and
    // the failure message gives the name.
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
  }
  static QString status(const TfmCDDB& w) { return control<QLabel>(w, "StatusBar")->text(); }
  QByteArray log() const { return sandbox.readFile(cdl::lookupLogFile()); }

  rt::test::Sandbox sandbox;
  rt::test::ScriptedPrompts prompts;
  LoopbackServer server;
};

TEST_F(LookupWindowTest, SingleMatchIsReadAndTheWindowClosesByItself) {
  // The same conversation is sent whole and then in pieces, with equal results expected, so
  // reading a reply may not depend on how its bytes are grouped on arrival.
  for (const bool pieces : {false, true}) {
    SCOPED_TRACE(pieces ? "in pieces" : "whole");
    LoopbackServer server;
    server.greet(kGreeting)
        .on("cddb hello", kHelloReply)
        .on("cddb query", kExactMatch)
        .on("cddb read", kEntry)
        .on("sites", kSitesReply)
        .inPieces(pieces);
    putKey("Default", "Host", server.serverLine());
    putKey("Debug", "Stage", "");
    auto w = open();
    ASSERT_TRUE(closedItself(*w));

    const QByteArray sent = hello("yourname", localHost()) + kQuery + kReadRock + "sites\r\nquit\r\n";
    // The comparison runs this way round because the window may close before the server has read
    // the last commands. What has arrived must be a correct beginning; the log check below covers
    // the full conversation.
    EXPECT_TRUE(sent.startsWith(server.received()));
    EXPECT_EQ(log(), kGreeting + hello("yourname", localHost()) + kHelloReply + kQuery + kExactMatch + kReadRock +
                         kEntry + "sites\r\nquit\r\n" + kSitesReply);
    EXPECT_EQ(iniKey("CDDB", "Matches"), "1 match(es) found");
    EXPECT_EQ(iniKey("CDDB", "Category"), "rock");
    EXPECT_EQ(iniKey("CDDB", "Status"), "Read");
    EXPECT_EQ(iniKey("CDDB", "CDDBCategory"), "rock");
    EXPECT_EQ(iniKey("Default", "Host"), server.serverLine());
    // The fixture sets no Logon, so this is the name used when the key is missing, and it is
    // stored for the next start.
    EXPECT_EQ(iniKey("Default", "Logon"), "yourname");
    // Closing only hides the window; the test still owns it, so its controls can be read.
    EXPECT_EQ(control<QTreeWidget>(*w, "Results")->topLevelItemCount(), 1);
  }
}

TEST_F(LookupWindowTest, ListOfThreeWaitsWithSelectVisibleUntilTheUserChooses) {
  server.greet(kGreeting)
      .on("cddb hello", kHelloReply)
      .on("cddb query", kThreeRowList)
      .on("cddb read", kEntry)
      .on("sites", kSitesReply)
      .inPieces();
  auto w = open();
  ASSERT_TRUE(waitFor([&] { return status(*w) == "3 match(es) found"; }));
  auto* results = control<QTreeWidget>(*w, "Results");
  auto* select = control<QPushButton>(*w, "buttonSelect");
  EXPECT_EQ(results->topLevelItemCount(), 3);
  // Column 0 holds the category and column 2 the title.
  EXPECT_EQ(results->topLevelItem(1)->text(0), "misc");
  EXPECT_EQ(results->topLevelItem(1)->text(2), "C / D");
  EXPECT_TRUE(select->isVisible());
  EXPECT_TRUE(select->isDefault());
  EXPECT_FALSE(control<QLabel>(*w, "lbCopyright")->isVisible());
  EXPECT_EQ(control<QLabel>(*w, "lbHelp")->text(), "Select the closest match then click \"SELECT\"");
  // A wait that is meant to run out: the window must still be visible after the full 300.
  EXPECT_FALSE(waitFor([&] { return !w->isVisible(); }, 300));
  // Category is already filled in before the user has chosen, so it does not prove that an entry
  // was read. Status does, and it is still missing here.
  EXPECT_EQ(iniKey("CDDB", "Category"), "soundtrack");
  EXPECT_EQ(iniKey("CDDB", "Status"), "<none>");
  EXPECT_EQ(iniKey("Debug", "Stage"), "<none>");

  results->setCurrentItem(results->topLevelItem(1));
  rt::test::clickOn(select);
  ASSERT_TRUE(closedItself(*w));
  // Category and disc ID both come from the chosen row: the query was for 0501f202, but row 1 is
  // read as misc 0501f203.
  EXPECT_TRUE(server.received().contains("cddb read misc 0501f203\r\n"));
  EXPECT_EQ(iniKey("CDDB", "Category"), "misc");
  EXPECT_EQ(iniKey("CDDB", "CDDBCategory"), "misc");
  EXPECT_EQ(iniKey("CDDB", "Status"), "Read");
  EXPECT_EQ(iniKey("CDDB", "Matches"), "3 match(es) found");
  EXPECT_TRUE(log().endsWith(kEntry + "sites\r\nquit\r\n" + kSitesReply));
}

// An empty list is handled differently from the no-match reply in the next test: the connection
// ends, but the window stays open with its message until the user leaves.
TEST_F(LookupWindowTest, EmptyListSaysSoInPlaceOfTheCopyrightLineAndWaitsForExit) {
  server.greet(kGreeting).on("cddb hello", kHelloReply).on("cddb query", kEmptyList).on("sites", kSitesReply).on("quit", kBye, true);
  auto w = open();
  auto* help = control<QLabel>(*w, "lbHelp");
  ASSERT_TRUE(waitFor([&] { return help->text() == "Your CD is not in the database."; }));
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(control<QLabel>(*w, "lbCopyright")->isVisible());
  EXPECT_TRUE(control<QLabel>(*w, "lbAcknowledge")->isVisible());
  EXPECT_TRUE(waitFor([&] { return server.clientGone(); }));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(iniKey("CDDB", "Matches"), "CD not in database");
  // The result is told in the help label alone, without a message box.
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LookupWindowTest, NoMatchQuitsAndClosesWithoutAList) {
  // An earlier category that must survive, because a lookup without a match stores none of its
  // own.
  putKey("CDDB", "Category", "jazz");
  server.greet(kGreeting).on("cddb hello", kHelloReply).on("cddb query", kNoMatch).on("quit", kBye);
  auto w = open();
  ASSERT_TRUE(closedItself(*w));
  EXPECT_EQ(log(), kGreeting + hello("yourname", localHost()) + kHelloReply + kQuery + kNoMatch + "quit\r\n" + kBye);
  EXPECT_EQ(control<QTreeWidget>(*w, "Results")->topLevelItemCount(), 0);
  EXPECT_EQ(control<QLabel>(*w, "lbHelp")->text(), "");
  // Matches keeps the text of a lookup under way, since this ending writes no result over it.
  EXPECT_EQ(iniKey("CDDB", "Matches"), "Working...");
  EXPECT_EQ(iniKey("CDDB", "Category"), "jazz");
  EXPECT_EQ(iniKey("CDDB", "Status"), "<none>");
  EXPECT_EQ(iniKey("CDDB", "CDDBCategory"), "<none>");
}

TEST_F(LookupWindowTest, FailedLookupStartedByTheUserIsToldAndTheWindowStaysForAnotherTry) {
  putKey("Default", "AutomaticMode", "N");
  QTcpServer unused;
  // Port 0 lets the system pick a free port. Its number has to be read before close(), after which
  // serverPort() returns 0; with the listener gone, a connection to that port finds nobody.
  unused.listen(QHostAddress::LocalHost, 0);
  const quint16 closedPort = unused.serverPort();
  unused.close();

  const struct {
    const char* name;
    QString serverLine;  // empty for the loopback server
    QByteArray greeting;
    QString status;
    // Only the start is compared, because the box for a failed connection goes on with the
    // system's own text for the socket error.
    QString messageStart;
  } cases[] = {
      {"greeting not 2xx", {}, kRefused, "Error 432 No connections allowed: permission denied.",
       "Error 432 No connections allowed: permission denied."},
      {"bad port", "127.0.0.1 cddbp port Loopback", kGreeting, "Error in hosts file", "Error in hosts file"},
      {"nothing listening", QStringLiteral("127.0.0.1 cddbp %1 Nowhere").arg(closedPort), kGreeting,
       "Error - try a different server", "Error - try a different server\nSocket error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    server.greet(c.greeting);
    putKey("Default", "Host", c.serverLine.isEmpty() ? server.serverLine() : c.serverLine);
    putKey("Debug", "Stage", "");
    // The answer is queued before the click so that it is ready when the message box appears.
    prompts.answer(rt::ButtonOk);
    auto w = open();
    rt::test::click(w.get(), "bConnect");
    ASSERT_TRUE(waitFor([&] { return prompts.done(); }));
    EXPECT_EQ(prompts.shown().back().caption, "CD Lookup");
    EXPECT_TRUE(prompts.shown().back().text.startsWith(c.messageStart)) << prompts.shown().back().text.toStdString();
    EXPECT_EQ(status(*w), c.status);
    // The label and the INI file carry the same short text; the extra socket detail appears only
    // in the message box.
    EXPECT_EQ(iniKey("CDDB", "Matches"), c.status);
    EXPECT_FALSE(waitFor([&] { return !w->isVisible(); }, 200));
    // With bConnect enabled again and ResetConn disabled, the window is back in its idle state and
    // a new try can start.
    EXPECT_TRUE(control<QPushButton>(*w, "bConnect")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*w, "ResetConn")->isEnabled());

    rt::test::click(w.get(), "bCancel");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(iniKey("Debug", "Stage"), "INI Written");
  }
}

TEST_F(LookupWindowTest, FailedAutomaticLookupEndsTheProgramWithTheReasonInTheIniFile) {
  putKey("Default", "ReplyTimeout", "0.3");
  // Cutting the entry at TTITLE1 leaves a reply that has begun properly but lacks its end.
  const qsizetype tracksAt = kEntry.indexOf("TTITLE1");
  const struct {
    const char* name;
    QByteArray queryReply;
    QByteArray readReply;
    bool closeAfterRead;
    QString status;
    // Shows what part of a bad reply is logged. A reply over the size limit leaves nothing, so the
    // log ends with the command that asked for it, while an entry that was merely cut short is
    // logged as far as it came.
    QByteArray logEnd;
  } cases[] = {
      {"endless line", QByteArray(cdl::CddbSession::kMaxReply + 4096, 'x'), {}, false,
       "Error - the reply from the server is too large", kQuery},
      {"endless entry", kExactMatch, "210 rock 0d0b7a03\r\n" + QByteArray(cdl::CddbSession::kMaxReply + 4096, 'x'),
       false, "Error - the reply from the server is too large", kReadRock},
      {"closed in the middle of the entry", kExactMatch, kEntry.left(tracksAt), true,
       "Error - the server closed the connection", kReadRock + kEntry.left(tracksAt)},
      {"entry without its full stop", kExactMatch, kEntry.chopped(3), false,
       "Error - no reply from the server within 0.3 seconds", kReadRock + kEntry.chopped(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    server.greet(kGreeting).on("cddb hello", kHelloReply).on("cddb query", c.queryReply);
    // The endless line case fails at the query and never gets as far as a read, so it has no reply
    // to script.
    if (!c.readReply.isEmpty()) server.on("cddb read", c.readReply, c.closeAfterRead);
    putKey("Default", "Host", server.serverLine());
    putKey("Debug", "Stage", "");
    auto w = open();
    ASSERT_TRUE(closedItself(*w));
    EXPECT_TRUE(status(*w).startsWith(c.status)) << status(*w).toStdString();
    EXPECT_TRUE(iniKey("CDDB", "Matches").startsWith(c.status));
    EXPECT_EQ(iniKey("CDDB", "Status"), "<none>") << "no entry was read for Submit CDDB Entry to take";
    EXPECT_EQ(iniKey("CDDB", "CDDBCategory"), "<none>");
    EXPECT_TRUE(log().endsWith(c.logEnd));
    // The oversized replies exceed kMaxReply by 4096 bytes; a log below 4096 bytes proves that
    // they were not written to it.
    EXPECT_LT(log().size(), 4096);
    EXPECT_TRUE(waitFor([&] { return server.clientGone(); }));
  }
}

TEST_F(LookupWindowTest, DrawingAListOfHugeTitlesIsNotCountedAgainstTheServer) {
  putKey("Default", "ReplyTimeout", "0.3");
  // The title is 900 * 1024 = 921600 bytes, big enough to make filling and drawing the list slow
  // next to the 0.3 second reply limit, yet the whole reply must stay within kMaxReply to be
  // accepted.
  const QByteArray title(900 * 1024, 't');
  server.greet(kGreeting)
      .on("cddb hello", kHelloReply)
      .on("cddb query", "211 Found inexact matches, list follows\r\nrock 0501f202 " + title + "\r\n.\r\n")
      .on("cddb read", kEntry)
      .on("sites", kSitesReply);
  auto w = open();
  // No row is chosen here: in automatic mode a list with a single row is read like an exact match.
  ASSERT_TRUE(closedItself(*w)) << status(*w).toStdString();
  EXPECT_EQ(status(*w), "");
  EXPECT_TRUE(log().endsWith(kEntry + "sites\r\nquit\r\n" + kSitesReply));
  // The full title reaches the list, not a shortened one.
  EXPECT_EQ(control<QTreeWidget>(*w, "Results")->topLevelItem(0)->text(2).size(), title.size());
}

TEST_F(LookupWindowTest, OnlyACapitalYConnectsWithoutAClick) {
  // The port field is not a number, so an automatic start shows itself by failing at once with
  // "Error in hosts file", before anything is sent or logged.
  putKey("Default", "Host", "nowhere.example cddbp none Nowhere");
  putKey("Default", "Logon", "collector");
  // The first letter decides, and its case matters: "Yes" starts a lookup while "y" does not. A
  // null mode stands for a missing key, which leaves automatic mode off.
  const struct {
    const char* mode;
    bool automatic;
  } cases[] = {{"Y", true}, {"Yes", true}, {"y", false}, {"N", false}, {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "missing");
    if (c.mode)
      putKey("Default", "AutomaticMode", c.mode);
    else
      rt::Ini::remove("Default", "AutomaticMode", cdl::lookupIniFile());
    auto w = open();
    EXPECT_EQ(control<QLabel>(*w, "ModeLabel")->text(), c.automatic ? "Automatic Mode" : "");
    EXPECT_EQ(status(*w), c.automatic ? "Error in hosts file" : "");
    EXPECT_EQ(control<QLabel>(*w, "CDDBReq")->text(), "Disc CDDB ID: 0501f202");
    EXPECT_EQ(control<QComboBox>(*w, "Servers")->currentText(), "nowhere.example cddbp none Nowhere");
    EXPECT_EQ(control<QLineEdit>(*w, "edLogin")->text(), "collector");
    EXPECT_EQ(log(), "");
  }
}

TEST_F(LookupWindowTest, HostsFileReplacesTheServerList) {
  // With Host gone, the text in the box has to come from the hosts file.
  rt::Ini::remove("Default", "Host", cdl::lookupIniFile());
  putKey("Default", "AutomaticMode", "N");
  // One of the three servers remains: the http and smtp lines are dropped, and CDDBP is accepted
  // in capitals.
  sandbox.writeFile(cdl::hostsFile(),
                    "Server list\r\n"
                    "a.example http 80 Web\r\n"
                    "b.example CDDBP 888 N1 E2 Kept\r\n"
                    "c.example smtp 25 Mail\r\n");
  auto w = open();
  auto* servers = control<QComboBox>(*w, "Servers");
  EXPECT_EQ(servers->count(), 1);
  EXPECT_EQ(servers->currentText(), "b.example CDDBP 888 N1 E2 Kept");

  // Without a cddbp line the list is empty; the window opened next reads the new file, and
  // connecting with nothing selected is reported as an error in the hosts file.
  sandbox.writeFile(cdl::hostsFile(), "Server list\r\na.example http 80 Web\r\n");
  auto empty = open();
  EXPECT_EQ(control<QComboBox>(*empty, "Servers")->count(), 0);
  EXPECT_EQ(control<QComboBox>(*empty, "Servers")->currentText(), "");
  prompts.answer(rt::ButtonOk);
  rt::test::click(empty.get(), "bConnect");
  // Checked without waiting, so this failure has to be reported before the click returns.
  EXPECT_EQ(status(*empty), "Error in hosts file");
  EXPECT_EQ(prompts.shown().back().text, "Error in hosts file") << "a lookup the user started tells its failure";
}

TEST_F(LookupWindowTest, ListColumnsKeepTheirWidthsAndOrder) {
  putKey("Default", "AutomaticMode", "N");
  {
    auto w = open();
    QHeaderView* header = control<QTreeWidget>(*w, "Results")->header();
    EXPECT_EQ(header->sectionSize(0), 100);
    EXPECT_EQ(header->sectionSize(2), 300);
    // 150 differs from the initial 300, so the second window cannot pass by showing its defaults.
    header->resizeSection(2, 150);
    // moveSection() takes visual positions while sectionSize() takes logical ones. Column 0 moves
    // to the third place, and the title column keeps its index 2 in the checks below.
    header->moveSection(0, 2);
    rt::test::click(w.get(), "bCancel");
  }
  // The first window is already destroyed here, so the layout can only come from what was stored.
  auto w = open();
  QHeaderView* header = control<QTreeWidget>(*w, "Results")->header();
  EXPECT_EQ(header->sectionSize(2), 150);
  EXPECT_EQ(header->visualIndex(0), 2);
}

TEST_F(LookupWindowTest, LeavingInTheMiddleOfALookupReleasesTheConnection) {
  for (const bool viaExit : {true, false}) {
    SCOPED_TRACE(viaExit ? "Exit" : "window destroyed");
    LoopbackServer server;
    server.greet(kGreeting).on("cddb hello", kHelloReply).on("cddb query", kThreeRowList);
    putKey("Default", "Host", server.serverLine());
    putKey("Debug", "Stage", "");
    auto w = open();
    // The list of three holds the lookup open at the user's choice, with the connection still up.
    ASSERT_TRUE(waitFor([&] { return w->session().state() == cdl::CddbSession::WaitingForUser; }));
    if (viaExit)
      rt::test::click(w.get(), "bCancel");
    else
      w.reset();
    // After Exit the window object still exists, so closing must release the connection by itself
    // and not leave it to the destructor.
    EXPECT_TRUE(waitFor([&] { return server.clientGone(); }));
    // Exit saves the INI file, while destroying the window leaves Stage at the empty value set
    // above.
    EXPECT_EQ(iniKey("Debug", "Stage"), viaExit ? "INI Written" : "");
  }
}

// A directory, a pipe or a device under the log's name: reported and nothing sent (a pipe is never waited on:
// the window opens it as a regular file only).
TEST_F(LookupWindowTest, LogThatCannotBeCreatedIsReportedAndNothingIsSent) {
  server.greet(kGreeting);
  const QString log = QDir(sandbox.dataDir()).filePath(cdl::lookupLogFile());
  // Each function plants one obstacle under the log's name and returns whether that worked, so a
  // failed setup stops the test before a window is opened.
  const std::function<bool()> plants[] = {
      [&] { return QDir(sandbox.dataDir()).mkdir(cdl::lookupLogFile()); },
      [&] { return ::mkfifo(log.toLocal8Bit().constData(), 0600) == 0; },
      [&] { return QFile::link("/dev/zero", log); },
  };
  for (const auto& plant : plants) {
    // Clears what the round before planted: a directory needs removeRecursively(), a pipe goes
    // with remove(). In the first round there is nothing to remove and the result is ignored.
    QFileInfo(log).isDir() ? QDir(log).removeRecursively() : QFile::remove(log);
    ASSERT_TRUE(plant());
    prompts.answer(rt::ButtonOk);
    auto w = open();
    ASSERT_TRUE(waitFor([&] { return prompts.done(); }));
    EXPECT_EQ(prompts.captions().last(), "CD Lookup");
    EXPECT_TRUE(prompts.shown().back().text.startsWith("I/O error on the log file CDDB_LOG.TXT"));
    // One server serves all rounds, so a connection made in an earlier round would still be
    // counted here.
    EXPECT_EQ(server.connections(), 0);
    // AutomaticMode is Y in the INI file, yet the label stays empty when the log cannot be
    // created.
    EXPECT_EQ(control<QLabel>(*w, "ModeLabel")->text(), "");
  }
}

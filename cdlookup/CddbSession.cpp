#include "cdlookup/CddbSession.h"

#include <QFileDevice>
#include <QStringDecoder>
#include <algorithm>

#include "cdlookup/LookupFiles.h"
#include "cdlookup/ServerList.h"
#include "cdlookup/TokenReader.h"
#include "runtime/ini/IniFile.h"
#include "runtime/values/Text.h"

namespace cdl {
namespace {

// Thrown when the log cannot be written: the handler that was running stops where it is.
struct LogFailure {};

// Servers send Latin-1 or, at newer protocol levels, UTF-8. The text is shown, written to the INI file
// and sent back in a read line, so control characters (a NUL, a bare CR) are dropped.
QString decode(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
  return text;
}

// The rest of a line, where a control character (a bare CR) still parts the words it stood between.
QString lineText(QByteArray bytes) {
  for (char& c : bytes)
    if (uchar(c) < 0x20 || c == 0x7f) c = ' ';
  return decode(bytes);
}

// Where the body of a multi-line reply ends: the start of its closing line, a single full stop; -1 while
// that line has not come. The text ends with LF.
qsizetype bodyEnd(const QByteArray& text) {
  qsizetype end = text.size() - 1;
  if (end > 0 && text[end - 1] == '\r') --end;
  const qsizetype lineStart = end > 0 ? text.lastIndexOf('\n', end - 1) + 1 : 0;
  return end - lineStart == 1 && text[lineStart] == '.' ? lineStart : -1;
}

int milliseconds(double seconds) { return std::max(1, int(seconds * 1000)); }

QString seconds(double value) { return QString::number(value); }

// The status line shows one line; a runaway reply is not worth more than this of it.
constexpr qsizetype kStatusReply = 256;

void writeCddbKey(const QString& key, const QString& value) {
  rt::Ini::put(QStringLiteral("CDDB"), key, value, lookupIniFile());
}

template <class F>
void guarded(F&& step) {
  try {
    step();
  } catch (const LogFailure&) {
  }
}

}  // namespace

CddbSession::CddbSession(SessionPort& port, const QString& localHostName) : port_(port) {
  localHostName_ = localHostName;
  localHostName_.replace(QLatin1Char(' '), QLatin1Char('.'));
}

void CddbSession::setLog(QIODevice* log) { log_ = log; }

void CddbSession::setQueryArgs(const QString& queryArgs) { queryArgs_ = rt::cut(queryArgs, kMaxQueryArgs).toUtf8(); }

void CddbSession::setTimeouts(const Timeouts& timeouts) { timeouts_ = timeouts; }

void CddbSession::bConnectClick(const QString& serverLine, const QString& logonText) {
  setStatusAndMatches(QStringLiteral("Please wait..."));
  logon_ = rt::trimmed(logonText);
  if (logon_.isEmpty() || logon_.contains(QLatin1Char(' '))) logon_ = QStringLiteral("krtiildkrmmy");
  logon_ = fitLogon(logon_);
  port_.showProgress();
  setStatusAndMatches(QStringLiteral("Working..."));
  const std::optional<ServerAddress> server = parseServerLine(serverLine);
  if (!server) {
    fail(QStringLiteral("Error in hosts file"));
    return;
  }
  view_.connectEnabled = false;
  view_.resetEnabled = true;
  live_ = true;
  // Before the connection is asked for: the socket may report a failure at once.
  port_.startDeadline(Deadline::Step, milliseconds(timeouts_.connect));
  port_.startDeadline(Deadline::Session, milliseconds(timeouts_.session));
  port_.openConnection(server->host, server->port);
}

QByteArray CddbSession::readLine(const Match& match) {
  return "cddb read " + match.category.toUtf8() + ' ' + match.discId.toUtf8();
}

QByteArray CddbSession::helloLine(const QString& logon) const {
  return "cddb hello " + logon.toUtf8() + ' ' + localHostName_.toUtf8() + " CDLkup 2.0";
}

// The logon is the one part of the hello line the user chooses, so it is what gives way to the line limit.
QString CddbSession::fitLogon(const QString& logon) const {
  const qsizetype room = std::max<qsizetype>(1, kMaxLine - 2 - helloLine(QString()).size());
  QString fitted = rt::cut(logon, int(room));
  while (rt::characters(fitted) > 1 && fitted.toUtf8().size() > room) fitted = rt::cut(fitted, int(rt::characters(fitted) - 1));
  return fitted;
}

void CddbSession::CDDBLookup() { setStatus(QStringLiteral("Looking up host address...")); }

void CddbSession::CDDBConnecting() { setStatus(QStringLiteral("Connecting to server...")); }

void CddbSession::CDDBConnect() {
  setStatus(QStringLiteral("Connected.  Waiting for welcome message..."));
  port_.startDeadline(Deadline::Step, milliseconds(timeouts_.reply));
}

void CddbSession::CDDBRead(const QByteArray& bytes) {
  guarded([&] {
    recvBuffer_ += bytes;
    if (recvBuffer_.size() > kMaxReply) {
      fail(QStringLiteral("Error - the reply from the server is too large (more than %1 KB)").arg(kMaxReply / 1024));
      return;
    }
    if (!recvBuffer_.endsWith('\n')) return;
    writeLog(recvBuffer_.mid(logged_));
    logged_ = recvBuffer_.size();

    switch (state_) {
      case AwaitingGreeting:
      case HelloSent: {
        if (!recvBuffer_.startsWith('2')) {
          protocolError();
          return;
        }
        const bool greeting = state_ == AwaitingGreeting;
        state_ = greeting ? HelloSent : QuerySent;
        recvBuffer_.clear();
        logged_ = 0;
        if (greeting) {
          SendText(helloLine(logon_));
          setStatus(QStringLiteral("Saying hello..."));
        } else {
          SendText("cddb query " + queryArgs_);
          setStatus(QStringLiteral("Performing query..."));
        }
        return;
      }
      case QuerySent:
      case ReadSent: {
        qsizetype pos = 0;
        const QByteArray code = FirstToken(recvBuffer_, pos);
        if (code == "200") {
          state_ = WaitingForUser;
          ProcessCDDBQuery(true);
        } else if (code == "211" || code == "210") {
          recvBuffer_.remove(0, recvBuffer_.indexOf('\n') + 1);
          logged_ = recvBuffer_.size();
          state_ = state_ == QuerySent ? CollectingList : CollectingEntry;
          collectBody();
        } else if (code == "202" && state_ == QuerySent) {
          // No match: the lookup is over, without a list.
          setStatus(QStringLiteral("Quit"));
          state_ = QuitSent;
          recvBuffer_.clear();
          logged_ = 0;
          SendText("quit");
        } else {
          protocolError();
        }
        return;
      }
      case CollectingList:
      case CollectingEntry:
        collectBody();
        return;
      case QuitSent:
        finish();
        return;
      case WaitingForUser:
        return;
    }
  });
}

void CddbSession::collectBody() {
  const qsizetype end = bodyEnd(recvBuffer_);
  if (end < 0) return;
  recvBuffer_.truncate(end);
  logged_ = recvBuffer_.size();
  if (state_ == CollectingList)
    ProcessCDDBQuery(false);
  else
    ProcessCDDBRead();
}

void CddbSession::ProcessCDDBQuery(bool withCode) {
  const QByteArray text = recvBuffer_;
  qsizetype pos = 0;
  if (withCode) EatToken(text, pos);
  QList<Match> rows;
  while (pos < text.size()) {
    Match row;
    row.category = decode(EatToken(text, pos));
    row.discId = decode(EatToken(text, pos));
    row.title = lineText(EatLine(text, pos));
    while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    // A match goes back to the server in a read line, and its category to the main program.
    if (readLine(row).size() + 2 > kMaxLine) {
      fail(QStringLiteral("Error - a match from the server does not fit in a protocol line"));
      return;
    }
    rows << row;
  }
  view_.rows = rows;
  view_.selectedRow = -1;
  listChanged();
  // Every row writes its category in turn; only the last one stays, so it is written once.
  if (!view_.rows.isEmpty()) writeCddbKey(QStringLiteral("Category"), view_.rows.last().category);

  const bool found = !view_.rows.isEmpty();
  view_.selectVisible = found;
  view_.creditsVisible = !found;
  view_.defaultButton = found ? DefaultButton::Select : DefaultButton::Exit;
  setStatusAndMatches(QString::number(view_.rows.size()) + QStringLiteral(" match(es) found"));
  const bool chosen = view_.rows.size() == 1;
  if (found) {
    view_.help = QStringLiteral("Select the closest match then click \"SELECT\"");
  } else {
    view_.help = QStringLiteral("Your CD is not in the database.");
    SendText("sites");
    setStatus(QStringLiteral("Closing Connection"));
    writeCddbKey(QStringLiteral("Matches"), QStringLiteral("CD not in database"));
    SendText("quit");
  }
  recvBuffer_.clear();
  logged_ = 0;
  waitForUser();
  if (chosen) {
    view_.selectedRow = 0;
    listChanged();
    select(0);
  }
}

void CddbSession::buttonSelectClick(int selectedRow) {
  guarded([&] { select(selectedRow); });
}

void CddbSession::select(int row) {
  view_.defaultButton = DefaultButton::Exit;
  view_.selectVisible = false;
  view_.creditsVisible = true;
  if (row < 0 || row >= view_.rows.size()) return;
  if (!port_.isConnected()) {
    ResetConnection();
    return;
  }
  const Match match = view_.rows[row];
  state_ = ReadSent;
  recvBuffer_.clear();
  logged_ = 0;
  port_.startDeadline(Deadline::Session, std::max(1, sessionLeft_));
  SendText(readLine(match));
  writeCddbKey(QStringLiteral("Category"), match.category);
  writeCddbKey(QStringLiteral("Status"), QStringLiteral("Read"));
  writeCddbKey(QStringLiteral("CDDBCategory"), match.category);
  setStatus(QStringLiteral("Retrieving CD info..."));
}

void CddbSession::ProcessCDDBRead() {
  SendText("sites");
  setStatus(QStringLiteral("Closing Connection"));
  SendText("quit");
  state_ = QuitSent;
}

// The user's time to choose does not count against the server.
void CddbSession::waitForUser() {
  state_ = WaitingForUser;
  const int left = port_.deadlineLeft(Deadline::Session);
  sessionLeft_ = left >= 0 ? left : milliseconds(timeouts_.session);
  port_.stopDeadline(Deadline::Step);
  port_.stopDeadline(Deadline::Session);
}

void CddbSession::CDDBDisconnect() {
  if (!live_) return;  // the end of a connection this side reset
  if (state_ == QuitSent) {
    finish();
  } else if (state_ == WaitingForUser && view_.rows.isEmpty()) {
    ResetConnection();  // the end of a lookup that found nothing
  } else {
    fail(QStringLiteral("Error - the server closed the connection"));
  }
}

void CddbSession::CDDBError(const QString& reason) {
  if (!live_) return;
  fail(QStringLiteral("Error - try a different server"), reason);
}

void CddbSession::deadlinePassed(Deadline deadline) {
  if (!live_) return;
  // After the entry, or the answer that there is none, a server that does not answer quit changes nothing.
  if (state_ == QuitSent) {
    finish();
  } else if (deadline == Deadline::Session) {
    fail(QStringLiteral("Error - the lookup took longer than %1 seconds").arg(seconds(timeouts_.session)));
  } else if (!port_.isConnected()) {
    fail(QStringLiteral("Error - no connection to the server within %1 seconds").arg(seconds(timeouts_.connect)));
  } else {
    fail(QStringLiteral("Error - no reply from the server within %1 seconds").arg(seconds(timeouts_.reply)));
  }
}

void CddbSession::ResetConnClick() {
  ResetConnection();
  setStatus(QString());
  view_.resetEnabled = false;
}

void CddbSession::startOver() {
  view_.rows.clear();
  view_.selectedRow = -1;
  listChanged();
  ResetConnection();
  setStatus(QString());
}

void CddbSession::ResetConnection() {
  live_ = false;
  port_.stopDeadline(Deadline::Step);
  port_.stopDeadline(Deadline::Session);
  port_.dropConnection();
  state_ = AwaitingGreeting;
  recvBuffer_.clear();
  logged_ = 0;
  view_.connectEnabled = true;
}

// The server's line is shown as it came, cut to what a status line can show.
void CddbSession::protocolError() {
  qsizetype lineEnd = recvBuffer_.indexOf('\n');
  if (lineEnd < 0 || lineEnd > kStatusReply) lineEnd = kStatusReply;
  fail(QStringLiteral("Error ") + rt::trimmed(lineText(recvBuffer_.left(lineEnd))));
}

void CddbSession::fail(const QString& status, const QString& detail) {
  // A read that did not bring its entry leaves nothing that says an entry was read.
  if (state_ == ReadSent || state_ == CollectingEntry)
    for (const char* key : {"Status", "CDDBCategory"})
      rt::Ini::remove(QStringLiteral("CDDB"), QLatin1String(key), lookupIniFile());
  ResetConnection();
  view_.resetEnabled = false;
  view_.help.clear();
  setStatusAndMatches(status);
  port_.lookupFailed(status, detail);
}

void CddbSession::finish() {
  ResetConnection();
  setStatus(QString());
  port_.closeWindow();
}

// Every line sent asks for a reply.
void CddbSession::SendText(const QByteArray& line) {
  const QByteArray bytes = line + "\r\n";
  writeLog(bytes);
  port_.startDeadline(Deadline::Step, milliseconds(timeouts_.reply));
  port_.send(bytes);
}

void CddbSession::writeLog(const QByteArray& bytes) {
  if (!log_) return;
  bool ok = log_->write(bytes) == bytes.size();
  if (ok)
    if (auto* file = qobject_cast<QFileDevice*>(log_)) ok = file->flush();
  if (ok) return;
  port_.reportLogError(log_->errorString());
  throw LogFailure{};
}

void CddbSession::setStatus(const QString& text) { view_.status = text; }

void CddbSession::setStatusAndMatches(const QString& text) {
  setStatus(text);
  writeCddbKey(QStringLiteral("Matches"), text);
}

void CddbSession::listChanged() { ++view_.listChanges; }

}  // namespace cdl

#include "cdlookup/CddbSession.h"

#include <QFileDevice>
#include <QStringDecoder>

#include "cdlookup/LookupFiles.h"
#include "cdlookup/ServerList.h"
#include "cdlookup/TokenReader.h"
#include "runtime/ini/IniFile.h"
#include "runtime/values/Text.h"

namespace cdl {
namespace {

// Thrown when the log cannot be written: the handler that was running stops where it is.
struct LogFailure {};

// Servers send Latin-1 or, at newer protocol levels, UTF-8.
QString decode(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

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

void CddbSession::setQueryArgs(const QString& queryArgs) { queryArgs_ = queryArgs.left(kMaxQueryArgs).toUtf8(); }

void CddbSession::bConnectClick(const QString& serverLine, const QString& logonText) {
  setStatusAndMatches(QStringLiteral("Please wait..."));
  logon_ = rt::trimmed(logonText);
  if (logon_.isEmpty() || logon_.contains(QLatin1Char(' '))) logon_ = QStringLiteral("krtiildkrmmy");
  port_.showProgress();
  setStatusAndMatches(QStringLiteral("Working..."));
  const std::optional<ServerAddress> server = parseServerLine(serverLine);
  if (!server) {
    setStatusAndMatches(QStringLiteral("Error in hosts file"));
    return;
  }
  view_.connectEnabled = false;
  view_.resetEnabled = true;
  port_.openConnection(server->host, server->port);
}

void CddbSession::CDDBLookup() { setStatus(QStringLiteral("Looking up host address...")); }

void CddbSession::CDDBConnecting() { setStatus(QStringLiteral("Connecting to server...")); }

void CddbSession::CDDBConnect() { setStatus(QStringLiteral("Connected.  Waiting for welcome message...")); }

void CddbSession::CDDBRead(const QByteArray& bytes) {
  guarded([&] {
    recvBuffer_ += bytes;
    if (recvBuffer_.size() > kMaxReply) {
      protocolError();
      return;
    }
    const qsizetype n = recvBuffer_.size();
    if (n < 2 || (recvBuffer_[n - 1] != '\n' && recvBuffer_[n - 2] != '\r')) return;
    writeLog(recvBuffer_.mid(logged_));
    logged_ = n;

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
          SendText("cddb hello " + logon_.toUtf8() + ' ' + localHostName_.toUtf8() + " CDLkup 2.0");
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
          const qsizetype end = recvBuffer_.indexOf("\r\n");
          recvBuffer_.remove(0, end < 0 ? recvBuffer_.size() : end + 2);
          logged_ = recvBuffer_.size();
          state_ = state_ == QuerySent ? CollectingList : CollectingEntry;
          collectBody();
        } else {
          setStatus(QStringLiteral("Quit"));
          state_ = QuitSent;
          recvBuffer_.clear();
          logged_ = 0;
          SendText("quit");
        }
        return;
      }
      case CollectingList:
      case CollectingEntry:
        collectBody();
        return;
      case QuitSent:
        ResetConnection();
        setStatus(QString());
        port_.closeWindow();
        return;
      case WaitingForUser:
        return;
    }
  });
}

void CddbSession::collectBody() {
  // A list or entry with no lines at all is just the closing full stop.
  const bool emptyBody = recvBuffer_ == ".\r\n";
  if (!emptyBody && !(recvBuffer_.size() > 4 && recvBuffer_.endsWith("\r\n.\r\n"))) return;
  recvBuffer_.chop(3);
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
  view_.rows.clear();
  view_.selectedRow = -1;
  while (pos < text.size()) {
    Match row;
    row.category = decode(EatToken(text, pos));
    row.discId = decode(EatToken(text, pos));
    row.title = decode(EatLine(text, pos));
    while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    view_.rows << row;
  }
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
  state_ = WaitingForUser;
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
  SendText("cddb read " + match.category.toUtf8() + ' ' + match.discId.toUtf8());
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

void CddbSession::CDDBDisconnect() { ResetConnection(); }

void CddbSession::CDDBError() {
  ResetConnection();
  view_.resetEnabled = false;
  setStatus(QStringLiteral("Error - try a different server"));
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
  port_.dropConnection();
  state_ = AwaitingGreeting;
  recvBuffer_.clear();
  logged_ = 0;
  view_.connectEnabled = true;
}

void CddbSession::protocolError() {
  setStatus(QStringLiteral("Error ") + decode(recvBuffer_.left(kStatusReply)));
  ResetConnection();
}

void CddbSession::SendText(const QByteArray& line) {
  const QByteArray bytes = line + "\r\n";
  writeLog(bytes);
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

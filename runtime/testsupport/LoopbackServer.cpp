/*
 * Listens on a loopback port and answers one client at a time from a list of rules. Received bytes
 * gather in the inbox until a line is complete, the matching reply is cut into the outbox, and a
 * timer sends one entry of it per tick. It all runs on Qt signals, so the event loop has to turn,
 * as waitFor makes it do, for anything to move.
 */
#include "runtime/testsupport/LoopbackServer.h"

#include <QEventLoop>
#include <QElapsedTimer>
#include <QTcpSocket>

namespace rt::test {

LoopbackServer::LoopbackServer() {
  // Port 0 lets the system pick a free port, which port() then reports.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackServer::accept);
  pacer_.setInterval(1);
  connect(&pacer_, &QTimer::timeout, this, &LoopbackServer::sendNext);
}

LoopbackServer::~LoopbackServer() = default;

quint16 LoopbackServer::port() const { return server_.serverPort(); }

QString LoopbackServer::serverLine() const {
  return QStringLiteral("127.0.0.1 cddbp %1 N000.00 W000.00 Loopback").arg(port());
}

LoopbackServer& LoopbackServer::greet(const QByteArray& greeting) {
  greeting_ = greeting;
  return *this;
}

LoopbackServer& LoopbackServer::on(const QByteArray& linePrefix, const QByteArray& reply, bool thenClose) {
  rules_ << Rule{linePrefix, reply, thenClose};
  return *this;
}

LoopbackServer& LoopbackServer::inPieces(bool pieces) {
  pieces_ = pieces;
  return *this;
}

LoopbackServer& LoopbackServer::drip(int millisecondsPerByte) {
  dripMs_ = millisecondsPerByte;
  pacer_.setInterval(millisecondsPerByte);
  return *this;
}

void LoopbackServer::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    ++connections_;
    // A second connection is counted but dropped at once while the first is still there.
    if (client_) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    client_ = socket;
    connect(socket, &QTcpSocket::readyRead, this, &LoopbackServer::readLines);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      clientGone_ = true;
      // What was left to send must not reach the next client.
      outbox_.clear();
      if (client_ == socket) client_ = nullptr;
      socket->deleteLater();
    });
    queue(greeting_, false);
  }
}

void LoopbackServer::readLines() {
  if (!client_) return;
  inbox_ += client_->readAll();
  // Bytes after the last CR LF stay in the inbox until the rest of their line arrives.
  for (qsizetype end; (end = inbox_.indexOf("\r\n")) >= 0;) {
    const QByteArray line = inbox_.left(end + 2);
    inbox_.remove(0, end + 2);
    received_ += line;
    for (const Rule& rule : rules_) {
      if (!line.startsWith(rule.prefix)) continue;
      queue(rule.reply, rule.thenClose);
      break;
    }
  }
}

void LoopbackServer::queue(const QByteArray& bytes, bool thenClose) {
  // Dripping takes precedence over pieces when both are set.
  if (dripMs_ > 0) {
    for (const char c : bytes) outbox_ << QByteArray(1, c);
  } else if (pieces_) {
    // The sizes run from 1 to 7 and start again: 10 bytes go out as 1, 2, 3 and 4.
    for (qsizetype at = 0, size = 1; at < bytes.size(); at += size, size = size % 7 + 1) outbox_ << bytes.mid(at, size);
  } else if (!bytes.isEmpty()) {
    outbox_ << bytes;
  }
  // The closing mark goes behind the reply, so the connection closes only after the last byte was
  // written. An empty reply adds no entry of its own, which would be taken for this mark.
  if (thenClose) outbox_ << QByteArray();
  if (!pacer_.isActive()) pacer_.start();
}

void LoopbackServer::sendNext() {
  if (outbox_.isEmpty() || !client_) {
    pacer_.stop();
    return;
  }
  const QByteArray piece = outbox_.takeFirst();
  if (piece.isEmpty()) {
    client_->disconnectFromHost();
    return;
  }
  client_->write(piece);
  // Flushing hands each piece to the system now instead of letting it join the next one in the
  // socket's buffer.
  client_->flush();
}

bool waitFor(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > milliseconds) return false;
    // A short nested loop of 5 ms lets sockets and timers work between two looks at the condition.
    QEventLoop pause;
    QTimer::singleShot(5, &pause, &QEventLoop::quit);
    pause.exec();
  }
  return true;
}

}  // namespace rt::test

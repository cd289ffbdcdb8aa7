#pragma once
// A CDDB server on 127.0.0.1 that plays a script: a greeting for each connection, then for every line
// received the reply of the first rule whose prefix the line starts with (a line no rule matches gets
// no reply). Replies can be cut into pieces of 1 to 7 bytes sent one by one, or dripped a byte at a
// time, and a rule can close the connection after its reply.
#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTimer>
#include <functional>

class QTcpSocket;

namespace rt::test {

class LoopbackServer : public QObject {
 public:
  LoopbackServer();
  ~LoopbackServer() override;

  quint16 port() const;
  // The server line that reaches this server.
  QString serverLine() const;

  LoopbackServer& greet(const QByteArray& greeting);
  LoopbackServer& on(const QByteArray& linePrefix, const QByteArray& reply, bool thenClose = false);
  LoopbackServer& inPieces(bool pieces = true);
  // One byte every so many milliseconds.
  LoopbackServer& drip(int millisecondsPerByte);

  // Every line received so far, each with its CR LF.
  QByteArray received() const { return received_; }
  int connections() const { return connections_; }
  bool clientGone() const { return clientGone_; }

 private:
  struct Rule {
    QByteArray prefix;
    QByteArray reply;
    bool thenClose;
  };
  void accept();
  void readLines();
  void queue(const QByteArray& bytes, bool thenClose);
  void sendNext();

  QTcpServer server_;
  QTcpSocket* client_ = nullptr;
  QByteArray greeting_;
  QList<Rule> rules_;
  bool pieces_ = false;
  int dripMs_ = 0;
  QByteArray inbox_;
  QByteArray received_;
  QList<QByteArray> outbox_;  // an empty entry closes the connection
  QTimer pacer_;
  int connections_ = 0;
  bool clientGone_ = false;
};

// Runs the event loop until the condition holds or the time runs out; returns the condition.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000);

}  // namespace rt::test

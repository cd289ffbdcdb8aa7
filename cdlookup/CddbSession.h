#pragma once
// The client side of one CDDB protocol conversation, without a socket: the window feeds it the socket's
// events and the user's clicks, and it answers through a SessionPort (send, close, end the program),
// the log device and the INI keys, and through the LookupView the window draws.
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace cdl {

struct Match {
  QString category;
  QString discId;
  QString title;
  friend bool operator==(const Match&, const Match&) = default;
};

enum class DefaultButton { Connect, Select, Exit };

struct LookupView {
  QString status;
  QList<Match> rows;
  int selectedRow = -1;
  int listChanges = 0;  // grows whenever rows or selectedRow change, so the list is refilled only then
  QString help;
  bool connectEnabled = true;
  bool resetEnabled = false;
  bool selectVisible = false;
  bool creditsVisible = true;
  DefaultButton defaultButton = DefaultButton::Connect;
};

// How long the lookup waits, in seconds: for the connection, for each reply (from the request to its
// last line) and for the server over the whole lookup (time spent waiting for the user not counted).
// Only waiting counts: the time the program spends on its own work, drawing the list, is not the server's.
struct Timeouts {
  double connect = 5;
  double reply = 30;
  double session = 120;
};

enum class Deadline { Step, Session };

// What the session needs of the socket and the window.
class SessionPort {
 public:
  virtual ~SessionPort() = default;
  // The view changed before a step that may take a while; draw it now.
  virtual void showProgress() = 0;
  virtual void openConnection(const QString& host, quint16 port) = 0;
  virtual bool isConnected() const = 0;
  virtual void send(const QByteArray& bytes) = 0;
  // Drops the connection (and whatever it had not sent yet); nothing happens without one.
  virtual void dropConnection() = 0;
  // Closes the window, which ends the program.
  virtual void closeWindow() = 0;
  // The log could not be written; the step that wrote it was abandoned.
  virtual void reportLogError(const QString& reason) = 0;
  // (Re)starts a deadline that passes once, into CddbSession::deadlinePassed.
  virtual void startDeadline(Deadline deadline, int milliseconds) = 0;
  virtual void stopDeadline(Deadline deadline) = 0;
  // Milliseconds left before a running deadline passes; negative when it is not running.
  virtual int deadlineLeft(Deadline deadline) const = 0;
  // The lookup ended without a result; the status (also in the INI file) says why, and detail, when
  // there is one, is the socket layer's own reason.
  virtual void lookupFailed(const QString& status, const QString& detail) = 0;
};

class CddbSession {
 public:
  enum State : quint8 {
    AwaitingGreeting = 0,
    WaitingForUser = 2,
    HelloSent = 3,
    QuerySent = 4,
    ReadSent = 5,
    CollectingList = 6,
    CollectingEntry = 7,
    QuitSent = 8,
  };

  // A reply that grows beyond this without being complete ends the lookup as too large.
  static constexpr qsizetype kMaxReply = 1024 * 1024;
  static constexpr int kMaxQueryArgs = 255;
  // The longest line the protocol takes, CR LF included.
  static constexpr int kMaxLine = 256;

  CddbSession(SessionPort& port, const QString& localHostName);

  // Where every line sent and every reply received is written; null writes nothing.
  void setLog(QIODevice* log);
  void setQueryArgs(const QString& queryArgs);
  void setTimeouts(const Timeouts& timeouts);

  // The window's handlers.
  void bConnectClick(const QString& serverLine, const QString& logonText);
  void CDDBLookup();
  void CDDBConnecting();
  void CDDBConnect();
  void CDDBRead(const QByteArray& bytes);
  void CDDBDisconnect();
  void CDDBError(const QString& reason = {});
  void deadlinePassed(Deadline deadline);
  void buttonSelectClick(int selectedRow);
  void ResetConnClick();
  // The list emptied, the connection reset and the status cleared, as each lookup begins.
  void startOver();

  State state() const { return state_; }
  const QString& logon() const { return logon_; }
  const LookupView& view() const { return view_; }

 private:
  void SendText(const QByteArray& line);
  void ProcessCDDBQuery(bool withCode);
  void ProcessCDDBRead();
  void ResetConnection();
  void collectBody();
  void select(int row);
  void protocolError();
  void fail(const QString& status, const QString& detail = {});
  void finish();
  void waitForUser();
  QByteArray helloLine(const QString& logon) const;
  static QByteArray readLine(const Match& match);
  QString fitLogon(const QString& logon) const;
  void setStatus(const QString& text);
  void setStatusAndMatches(const QString& text);
  void writeLog(const QByteArray& bytes);
  void listChanged();

  SessionPort& port_;
  QString localHostName_;
  QIODevice* log_ = nullptr;
  QByteArray queryArgs_;
  QString logon_;
  Timeouts timeouts_;
  int sessionLeft_ = 0;  // of the session's time, while the user chooses
  State state_ = AwaitingGreeting;
  bool live_ = false;  // a connection was opened and has not been reset since
  QByteArray recvBuffer_;
  qsizetype logged_ = 0;  // how much of recvBuffer_ is in the log already
  LookupView view_;
};

}  // namespace cdl

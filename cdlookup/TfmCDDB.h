#pragma once
// The lookup program's only window: the logon and server fields, the buttons, the status line and the
// list of matches. The conversation itself is CddbSession; this class wires it to a QTcpSocket, the
// controls, the log file and the INI file. How long it waits for the server is the program's own
// setting: ConnectTimeout, ReplyTimeout and SessionTimeout, in seconds, in section Default of the INI file.
#include <QAbstractSocket>
#include <QDialog>
#include <QFile>

#include "cdlookup/CddbSession.h"
#include "cdlookup/WaitDeadline.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTcpSocket;
class QTreeWidget;

namespace cdl {

class TfmCDDB : public QDialog, private SessionPort {
  Q_OBJECT

 public:
  explicit TfmCDDB(QWidget* parent = nullptr);
  ~TfmCDDB() override;

  const CddbSession& session() const { return session_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the window the way its close box does.
  void reject() override;

 private:
  void buildControls();
  void FormCreate();
  void WMUser();
  void FormActivate();
  void FormClose();
  void bConnectClick();
  void buttonSelectClick();
  void ResetConnClick();
  void CDDBStateChanged(QAbstractSocket::SocketState state);
  void CDDBError(QAbstractSocket::SocketError error);
  void readTimeouts();
  WaitDeadline& deadline(Deadline which);
  const WaitDeadline& deadline(Deadline which) const;
  void deadlinePassed(Deadline which);
  void render();
  void releaseSocket();
  void showLater(const QString& text);

  void showProgress() override;
  void openConnection(const QString& host, quint16 port) override;
  bool isConnected() const override;
  void send(const QByteArray& bytes) override;
  void dropConnection() override;
  void closeWindow() override;
  void reportLogError(const QString& reason) override;
  void startDeadline(Deadline which, int milliseconds) override;
  void stopDeadline(Deadline which) override;
  int deadlineLeft(Deadline which) const override;
  void lookupFailed(const QString& status, const QString& detail) override;

  QFrame* Bevel2 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* edLogin = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* ModeLabel = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* Servers = nullptr;
  QPushButton* bConnect = nullptr;
  QPushButton* ResetConn = nullptr;
  QPushButton* bCancel = nullptr;
  QLabel* CDDBReq = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* StatusBar = nullptr;
  QTreeWidget* Results = nullptr;
  QLabel* lbHelp = nullptr;
  QLabel* lbCopyright = nullptr;
  QLabel* lbAcknowledge = nullptr;
  QPushButton* buttonSelect = nullptr;

  CddbSession session_;
  QTcpSocket* socket_ = nullptr;
  QFile log_;
  WaitDeadline stepDeadline_;
  WaitDeadline sessionDeadline_;
  QString queryArgs_;
  bool automatic_ = false;
  int listShown_ = -1;
  bool closed_ = false;
};

}  // namespace cdl

/*
 * Runs the lookup window as a shell around session_: clicks, socket signals and passed deadlines
 * are handed to the session, which answers through the port methods and leaves its outcome in
 * view(), and render() copies that to the controls. The constructor builds the controls and queues
 * WMUser(), which shows the window and calls FormActivate() to read the INI file, open the log
 * and, in automatic mode, press Connect. However the window is closed, closeEvent() runs
 * FormClose() once, which saves the fields and lets go of the socket.
 */
#include "cdlookup/TfmCDDB.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpSocket>
#include <QTreeWidget>

#include "cdlookup/LookupFiles.h"
#include "cdlookup/ServerList.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Paths.h"
#include "runtime/values/RegularFile.h"
#include "runtime/values/Text.h"

namespace cdl {
namespace {

const QString kCaption = QStringLiteral("CD Lookup");

// The list view's own store of its column widths and order, kept per user.
QSettings listSettings() {
  // QSettings can be neither copied nor moved; returning it unnamed builds it straight in the
  // caller.
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CDLookup"), QStringLiteral("CDLookup"));
}
const QString kColumnsKey = QStringLiteral("Results/Columns");

template <class W>
W* place(QWidget* parent, const char* name, int left, int top, int width = -1, int height = -1) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  if (width < 0) {
    w->move(left, top);
  } else {
    w->setGeometry(left, top, width, height);
  }
  return w;
}

// The font is set before adjustSize(), which measures the text: made bold afterwards, a label
// would be too narrow for its words.
QLabel* label(QWidget* parent, const char* name, int left, int top, const QString& text, bool bold = false) {
  auto* l = place<QLabel>(parent, name, left, top);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  l->setText(text);
  l->adjustSize();
  return l;
}

void setLabel(QLabel* l, const QString& text) {
  if (l->text() == text) return;
  l->setText(text);
  l->adjustSize();
}

}  // namespace

TfmCDDB::TfmCDDB(QWidget* parent)
    : QDialog(parent),
      session_(*this, QHostInfo::localHostName()),
      stepDeadline_([this] { deadlinePassed(Deadline::Step); }),
      sessionDeadline_([this] { deadlinePassed(Deadline::Session); }) {
  buildControls();
  FormCreate();
}

TfmCDDB::~TfmCDDB() { releaseSocket(); }

// The socket reports its own end to whoever listens; by now nobody should, nor wait for it.
void TfmCDDB::releaseSocket() {
  stepDeadline_.stop();
  sessionDeadline_.stop();
  if (!socket_) return;
  // Cut the signals before abort(), which reports a lost connection at once and would lead back
  // into the session and render() during the release.
  socket_->disconnect(this);
  socket_->abort();
  // Not deleted here, since the session may close the window from inside one of this socket's own
  // signals; deleteLater() waits until that signal has returned.
  socket_->deleteLater();
  socket_ = nullptr;
}

void TfmCDDB::buildControls() {
  setObjectName(QStringLiteral("fmCDDB"));
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QFont font;
  // The design font first, then its closest stand-in on systems that lack it.
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  font.setPointSize(8);
  // Set before the controls exist, because label() sizes each text with the font inherited from
  // the dialog.
  setFont(font);
  // Control positions are fixed pixels: the frames start at 8 and are 401 wide, and with 8 more on
  // the right that makes 417.
  setFixedSize(417, 338);

  Bevel2 = place<QFrame>(this, "Bevel2", 8, 8, 401, 105);
  Bevel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Label4 = label(this, "Label4", 16, 16, QStringLiteral("Logon Name:"), true);
  edLogin = place<QLineEdit>(this, "edLogin", 16, 36, 137, 21);
  edLogin->setText(QStringLiteral("yourname"));
  edLogin->setToolTip(QStringLiteral("This logon name is used along with your IP address to uniquely identify you."));
  Label2 = label(this, "Label2", 160, 40, QStringLiteral("(no spaces or punctuation, required information)"));
  ModeLabel = label(this, "ModeLabel", 304, 16, QString(), true);
  QPalette blue = ModeLabel->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  ModeLabel->setPalette(blue);
  Label1 = label(this, "Label1", 16, 64, QStringLiteral("Server:"), true);
  Servers = place<QComboBox>(this, "Servers", 16, 80, 385, 21);
  Servers->setEditable(true);
  Servers->setInsertPolicy(QComboBox::NoInsert);
  Servers->addItems(presetServerLines());
  Servers->setCurrentIndex(0);
  Servers->setToolTip(QStringLiteral("Select servers geographically close to you."));

  bConnect = place<QPushButton>(this, "bConnect", 176, 120, 73, 25);
  bConnect->setText(QStringLiteral("&Connect"));
  bConnect->setDefault(true);
  ResetConn = place<QPushButton>(this, "ResetConn", 256, 120, 73, 25);
  ResetConn->setText(QStringLiteral("&Reset"));
  ResetConn->setEnabled(false);
  bCancel = place<QPushButton>(this, "bCancel", 336, 120, 73, 25);
  bCancel->setText(QStringLiteral("E&xit"));
  CDDBReq = label(this, "CDDBReq", 8, 128, QString());

  Bevel1 = place<QFrame>(this, "Bevel1", 8, 152, 401, 145);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  StatusBar = place<QLabel>(this, "StatusBar", 16, 158, 385, 27);
  StatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StatusBar->setLineWidth(1);
  StatusBar->setAutoFillBackground(true);
  QPalette status = StatusBar->palette();
  status.setColor(QPalette::Window, Qt::blue);
  status.setColor(QPalette::WindowText, Qt::white);
  StatusBar->setPalette(status);
  QFont statusFont = StatusBar->font();
  statusFont.setBold(true);
  statusFont.setPixelSize(13);
  StatusBar->setFont(statusFont);
  StatusBar->setIndent(4);

  Results = place<QTreeWidget>(this, "Results", 16, 192, 385, 98);
  Results->setColumnCount(3);
  Results->setHeaderLabels({QStringLiteral("Category"), QStringLiteral("Disc ID"), QStringLiteral("Title")});
  Results->setColumnWidth(0, 100);
  Results->setColumnWidth(1, 100);
  Results->setColumnWidth(2, 300);
  Results->setRootIsDecorated(false);
  Results->setItemsExpandable(false);
  Results->setAllColumnsShowFocus(true);
  Results->setSelectionMode(QAbstractItemView::SingleSelection);
  Results->setSelectionBehavior(QAbstractItemView::SelectRows);
  Results->header()->setSectionsClickable(false);
  Results->header()->setSectionsMovable(true);
  Results->header()->setStretchLastSection(false);
  // Restored after the columns and their default widths are set: with nothing stored yet,
  // restoreState() fails and the defaults stay.
  Results->header()->restoreState(listSettings().value(kColumnsKey).toByteArray());

  lbHelp = label(this, "lbHelp", 8, 304, QString());
  lbCopyright = label(this, "lbCopyright", 8, 304, QStringLiteral("CD Lookup 2.0 - looks up audio CDs on CDDB servers."));
  lbAcknowledge = label(this, "lbAcknowledge", 8, 320,
                        QStringLiteral("Disc information is provided by the server you choose."));
  buttonSelect = place<QPushButton>(this, "buttonSelect", 333, 306, 73, 25);
  buttonSelect->setText(QStringLiteral("&Select"));
  // A child hidden explicitly stays hidden when the dialog is shown; render() brings it out when
  // the view asks for it.
  buttonSelect->hide();

  setTabOrder(edLogin, Servers);
  setTabOrder(Servers, bConnect);
  setTabOrder(bConnect, ResetConn);
  setTabOrder(ResetConn, bCancel);
  setTabOrder(bCancel, StatusBar);
  setTabOrder(StatusBar, Results);
  setTabOrder(Results, buttonSelect);

  connect(bConnect, &QPushButton::clicked, this, &TfmCDDB::bConnectClick);
  connect(ResetConn, &QPushButton::clicked, this, &TfmCDDB::ResetConnClick);
  connect(bCancel, &QPushButton::clicked, this, &TfmCDDB::close);
  connect(buttonSelect, &QPushButton::clicked, this, &TfmCDDB::buttonSelectClick);
  connect(Results, &QTreeWidget::itemDoubleClicked, this, &TfmCDDB::buttonSelectClick);
}

// Sets the list of servers: a hosts file replaces the presets, even when no line of it is usable
// and the box ends up empty; without the file the presets stay.
void TfmCDDB::FormCreate() {
  // Queued, so that it runs from the event loop when the constructor has finished.
  QMetaObject::invokeMethod(this, &TfmCDDB::WMUser, Qt::QueuedConnection);
  if (const std::optional<QStringList> hosts = loadHostsFile(rt::Paths::dataFile(hostsFile()))) {
    Servers->clear();
    Servers->addItems(*hosts);
    Servers->setCurrentText(hosts->isEmpty() ? QString() : hosts->first());
  }
}

// Showing the window is its one activation. Later activations (the user coming back from another
// window) leave a lookup in progress alone: running the sequence again would truncate the log under a
// live connection. Nor does it wait for the window manager to grant the focus, which it may refuse a
// window it did not see the user ask for.
void TfmCDDB::WMUser() {
  show();
  activateWindow();
  FormActivate();
}

// Loads the settings and makes the session ready. The values already in the fields serve as
// defaults, so a missing Host key leaves the first server line standing. The view is rendered
// before the log is opened, because a log that cannot be opened ends the method there, without an
// automatic Connect.
void TfmCDDB::FormActivate() {
  const QString ini = lookupIniFile();
  Servers->setCurrentText(rt::Ini::get(QStringLiteral("Default"), QStringLiteral("Host"), Servers->currentText(), ini));
  edLogin->setText(rt::Ini::get(QStringLiteral("Default"), QStringLiteral("Logon"), edLogin->text(), ini));
  // Only the first character counts, in upper case: "Y" and "Yes" turn it on, "yes" does not.
  automatic_ =
      rt::Ini::get(QStringLiteral("Default"), QStringLiteral("AutomaticMode"), QStringLiteral("N"), ini).left(1) ==
      QLatin1String("Y");
  readTimeouts();
  queryArgs_ = rt::cut(rt::Ini::get(QStringLiteral("CDDB"), QStringLiteral("CDDB"), queryArgs_, ini), CddbSession::kMaxQueryArgs);
  session_.setQueryArgs(queryArgs_);
  setLabel(CDDBReq, QStringLiteral("Disc CDDB ID: ") + queryArgs_.left(8));
  session_.startOver();
  render();

  const QString logPath = rt::Paths::dataFile(lookupLogFile());
  if (!rt::RegularFile::open(log_, logPath, rt::RegularFile::AnySize, QIODevice::WriteOnly | QIODevice::Truncate)) {
    reportLogError(QFileInfo::exists(logPath) && !QFileInfo(logPath).isFile() ? QStringLiteral("it is not a regular file")
                                                                              : QStringLiteral("it cannot be written"));
    return;
  }
  session_.setLog(&log_);

  if (automatic_) {
    setLabel(ModeLabel, QStringLiteral("Automatic Mode"));
    bConnectClick();
  }
}

// The program's own settings, in seconds; a blank, missing or non-positive value keeps the default.
void TfmCDDB::readTimeouts() {
  Timeouts t;
  const auto read = [](const char* key, double& seconds) {
    bool ok = false;
    const double value =
        rt::Ini::get(QStringLiteral("Default"), QLatin1String(key), QString(), lookupIniFile()).trimmed().toDouble(&ok);
    if (ok && value > 0 && value < 86400) seconds = value;
  };
  read("ConnectTimeout", t.connect);
  read("ReplyTimeout", t.reply);
  read("SessionTimeout", t.session);
  session_.setTimeouts(t);
}

// Comes to FormClose() through closeEvent(). That handler must not pass the event on to QDialog's
// own, which calls reject() and would lead back here.
void TfmCDDB::reject() { QWidget::close(); }

void TfmCDDB::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    // Set before FormClose() runs, so a further close event cannot save and release a second time.
    closed_ = true;
    FormClose();
  }
  event->accept();
}

void TfmCDDB::FormClose() {
  const QString ini = lookupIniFile();
  const auto stage = [&](const QString& text) {
    return rt::Ini::put(QStringLiteral("Debug"), QStringLiteral("Stage"), text, ini);
  };
  // Each step is reported in Stage before the next one; a failing step ends the sequence quietly.
  [&] {
    if (!stage(QStringLiteral("Form Close"))) return;
    session_.setLog(nullptr);
    log_.close();
    // A log in error stops here with Stage still at "Form Close", and neither Host nor Logon is
    // written.
    if (log_.error() != QFileDevice::NoError) return;
    if (!stage(QStringLiteral("Log Closed"))) return;
    if (!rt::Ini::put(QStringLiteral("Default"), QStringLiteral("Host"), Servers->currentText(), ini)) return;
    if (!stage(QStringLiteral("Host Written"))) return;
    if (!rt::Ini::put(QStringLiteral("Default"), QStringLiteral("Logon"), edLogin->text(), ini)) return;
    if (!stage(QStringLiteral("Logon Written"))) return;
    stage(QStringLiteral("INI Written"));
  }();
  // Done again, since the sequence may have ended at its very first step with the log still
  // attached; column layout and socket are seen to however far it got.
  session_.setLog(nullptr);
  listSettings().setValue(kColumnsKey, Results->header()->saveState());
  releaseSocket();
}

void TfmCDDB::bConnectClick() {
  session_.bConnectClick(Servers->currentText(), edLogin->text());
  // The session may have trimmed or replaced the logon, so the field shows the one in use.
  edLogin->setText(session_.logon());
  render();
}

void TfmCDDB::buttonSelectClick() {
  const QList<QTreeWidgetItem*> selected = Results->selectedItems();
  // The row number is also the index into the view's rows, since render() adds them in order and
  // the list is not sorted; -1 stands for no selection.
  session_.buttonSelectClick(selected.isEmpty() ? -1 : Results->indexOfTopLevelItem(selected.first()));
  render();
}

void TfmCDDB::ResetConnClick() {
  session_.ResetConnClick();
  render();
}

void TfmCDDB::CDDBStateChanged(QAbstractSocket::SocketState state) {
  if (state == QAbstractSocket::HostLookupState) session_.CDDBLookup();
  if (state == QAbstractSocket::ConnectingState) session_.CDDBConnecting();
  render();
}

void TfmCDDB::CDDBError(QAbstractSocket::SocketError error) {
  // A server closing its end is an ordinary disconnect, which has a handler of its own.
  if (error == QAbstractSocket::RemoteHostClosedError) return;
  // The text is taken from the socket before the session runs, as the session may close the window
  // and clear socket_.
  session_.CDDBError(QStringLiteral("Socket error: ") + socket_->errorString());
  render();
}

void TfmCDDB::render() {
  const LookupView& v = session_.view();
  StatusBar->setText(v.status);
  // Rebuilt only when the session has changed the list, so a plain status update does not lose the
  // row the user has selected.
  if (v.listChanges != listShown_) {
    listShown_ = v.listChanges;
    Results->clear();
    for (const Match& m : v.rows) new QTreeWidgetItem(Results, {m.category, m.discId, m.title});
    if (v.selectedRow >= 0 && v.selectedRow < Results->topLevelItemCount()) {
      Results->setCurrentItem(Results->topLevelItem(v.selectedRow));
    }
  }
  setLabel(lbHelp, v.help);
  bConnect->setEnabled(v.connectEnabled);
  ResetConn->setEnabled(v.resetEnabled);
  buttonSelect->setVisible(v.selectVisible);
  // The help text takes the copyright line's place.
  lbCopyright->setVisible(v.creditsVisible && v.help.isEmpty());
  lbAcknowledge->setVisible(v.creditsVisible);
  bConnect->setDefault(v.defaultButton == DefaultButton::Connect);
  buttonSelect->setDefault(v.defaultButton == DefaultButton::Select);
  bCancel->setDefault(v.defaultButton == DefaultButton::Exit);
}

// Messages wait for the event loop, so a socket handler never sits under a modal box.
void TfmCDDB::showLater(const QString& text) {
  // The text is copied into the lambda, which runs after the caller has returned; with this as
  // context the call is dropped if the window is gone by then.
  QMetaObject::invokeMethod(
      this, [text] { rt::messageBox(kCaption, text, rt::Icon::Hand); }, Qt::QueuedConnection);
}

void TfmCDDB::showProgress() {
  render();
  // setText() only asks for a later repaint; repaint() draws before returning, so the status shows
  // even while the session goes on working.
  StatusBar->repaint();
}

void TfmCDDB::openConnection(const QString& host, quint16 port) {
  // Made once and kept for later attempts: connecting the signals again on each call would run the
  // handlers several times. After releaseSocket() a new one is made.
  if (!socket_) {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::stateChanged, this, &TfmCDDB::CDDBStateChanged);
    connect(socket_, &QTcpSocket::connected, this, [this] {
      session_.CDDBConnect();
      render();
    });
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
      // Whatever has arrived is handed on, be it part of a reply or several; the session puts
      // replies together.
      session_.CDDBRead(socket_->readAll());
      render();
    });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
      session_.CDDBDisconnect();
      render();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, &TfmCDDB::CDDBError);
  }
  socket_->connectToHost(host, port);
}

bool TfmCDDB::isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void TfmCDDB::send(const QByteArray& bytes) {
  if (socket_) socket_->write(bytes);
}

void TfmCDDB::dropConnection() {
  // The signals stay connected, so dropping a live connection reports the disconnect from inside
  // this call, and the session hears CDDBDisconnect() in the middle of its own step. The socket
  // itself is kept for the next attempt.
  if (socket_) socket_->abort();
}

void TfmCDDB::closeWindow() { QWidget::close(); }

WaitDeadline& TfmCDDB::deadline(Deadline which) { return which == Deadline::Step ? stepDeadline_ : sessionDeadline_; }
const WaitDeadline& TfmCDDB::deadline(Deadline which) const {
  return which == Deadline::Step ? stepDeadline_ : sessionDeadline_;
}

void TfmCDDB::deadlinePassed(Deadline which) {
  session_.deadlinePassed(which);
  render();
}

void TfmCDDB::startDeadline(Deadline which, int milliseconds) { deadline(which).start(milliseconds); }
void TfmCDDB::stopDeadline(Deadline which) { deadline(which).stop(); }
int TfmCDDB::deadlineLeft(Deadline which) const { return deadline(which).left(); }

// Nobody watches an automatic lookup: it ends, and the main program tells the user what the INI file
// says. A user who pressed Connect is told here and may try another server.
void TfmCDDB::lookupFailed(const QString& status, const QString& detail) {
  if (automatic_) {
    // Queued, because the session is still in the step that failed and closing releases its
    // socket.
    QMetaObject::invokeMethod(this, &TfmCDDB::closeWindow, Qt::QueuedConnection);
    return;
  }
  showLater(detail.isEmpty() ? status : status + QLatin1Char('\n') + detail);
}

void TfmCDDB::reportLogError(const QString& reason) {
  showLater(QStringLiteral("I/O error on the log file %1: %2").arg(lookupLogFile(), reason));
}

}  // namespace cdl

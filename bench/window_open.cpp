// What a user waits for when a list opens in the running program: the main program started as tvpi starts
// it, in the working directory's catalogue, with the user's settings in $HOME/.config/tvp, and driven through
// its own windows by mouse clicks. Timed from the click until every event the click caused has been handled
// (the window shown with its first page, its title counted, painted), each followed by the process's resident
// memory (of which mapped files):
//
//   songs       the song list (Songs on the toolbar, standard interface)
//   explorer    the Explorer song list (Songs on the toolbar, Explorer interface), in the order it last had
//   time-order  a click on its Time heading, which puts it in the order of the song times
//   reopened    the Explorer song list opened again after it was closed in that order
//   artist-order .. rating-order
//               in it, a click on each of its other headings, one after the other
//
// Each window is closed before the next step. Every step is a fresh sight for the program's own state, but
// one process runs them all, as one user session does; run the whole program afresh for each measurement:
//
//   cd CATALOGUE && HOME=DIR QT_QPA_PLATFORM=offscreen build/bench/bench_window_open
//
// On a display (QT_QPA_PLATFORM=xcb, DISPLAY=:N) the windows are real X windows. The first start on a
// catalogue without an artist file builds it before the frame shows; start once before timing. Prints one
// line per step: its name, the milliseconds waited, the resident memory and the part of it that is mapped
// files, and the peak resident memory of the process so far, in MiB.
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <utility>

#include "apps/tvpi/Procedures.h"
#include "foundation/FrameWindow.h"
#include "foundation/ProgramStart.h"
#include "foundation/Settings.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Window.h"

namespace {

// A line of /proc/self/status in MiB ("VmRSS", "RssFile", "VmHWM").
double statusMiB(const QByteArray& name) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// Handles events until there are none left to handle; waits a little for the display's answers.
void settle() {
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  for (int quiet = 0; quiet < 3;) {
    if (d->processEvents(QEventLoop::AllEvents))
      quiet = 0;
    else
      ++quiet;
  }
}

template <class Found>
bool waitFor(Found found, int ms = 120000) {
  QElapsedTimer clock;
  clock.start();
  while (!found()) {
    if (clock.elapsed() > ms) return false;
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

tvp::FrameWindow* frame() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<tvp::FrameWindow*>(w); f && f->isVisible()) return f;
  return nullptr;
}

// The list window open in the frame with a page of rows shown.
rt::Window* shownList() {
  tvp::FrameWindow* f = frame();
  if (!f) return nullptr;
  for (QMdiSubWindow* sub : f->area()->subWindowList()) {
    auto* w = qobject_cast<rt::Window*>(sub->widget());
    auto* table = w ? w->findChild<QTableView*>() : nullptr;
    if (w && w->isVisible() && table && table->model() && table->model()->rowCount() > 0) return w;
  }
  return nullptr;
}

bool failed = false;

void report(const char* step, qint64 ms) {
  std::printf("%-11s %7lld ms %7.0f MiB %7.0f MiB of files %7.0f MiB peak\n", step, static_cast<long long>(ms),
              statusMiB("VmRSS"), statusMiB("RssFile"), statusMiB("VmHWM"));
  std::fflush(stdout);
}

void stop(const char* why) {
  std::fprintf(stderr, "window_open: %s\n", why);
  failed = true;
}

// Clicks Songs on the toolbar and waits for the list.
bool openSongs(const char* step) {
  auto* button = frame() ? frame()->findChild<QToolButton*>(QStringLiteral("Songs")) : nullptr;
  if (!button) return stop("no Songs button on the toolbar"), false;
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(button, Qt::LeftButton);
  if (!waitFor(shownList)) return stop("the song list did not show its rows"), false;
  settle();
  report(step, clock.elapsed());
  return true;
}

void closeList() {
  rt::Window* w = shownList();
  if (!w) return;
  QPointer<QWidget> outer = rt::outerWindow(w);
  w->done(QDialog::Rejected);
  waitFor([&] { return !outer || !outer->isVisible(); }, 10000);
  settle();
}

bool clickHeading(const QString& caption, const char* step) {
  rt::Window* w = shownList();
  QTableView* table = w ? w->findChild<QTableView*>() : nullptr;
  if (!table) return stop("no list to click"), false;
  QHeaderView* header = table->horizontalHeader();
  int section = -1;
  for (int s = 0; s < header->count() && section < 0; ++s)
    if (table->model()->headerData(s, Qt::Horizontal).toString() == caption) section = s;
  if (section < 0) return stop("no such heading"), false;
  table->scrollTo(table->model()->index(0, section));
  settle();
  const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  settle();
  report(step, clock.elapsed());
  return true;
}

void drive() {
  settle();
  report("started", 0);
  tvp::AppSettings.Interface = QStringLiteral("Standard");
  if (!openSongs("songs")) return;
  closeList();
  tvp::AppSettings.Interface = QStringLiteral("Explorer");
  if (!openSongs("explorer")) return;
  if (!clickHeading(QStringLiteral("Time"), "time-order")) return;
  closeList();
  if (!openSongs("reopened")) return;
  for (const char* caption : {"Artist", "Title", "Album", "Media", "File Number", "Category", "Release Date", "BPM",
                              "User Defined Key Field", "Last Played", "Style", "Trk", "Side/Disc", "Rating"}) {
    const QByteArray step = QByteArray(caption).toLower().replace(' ', '-').replace('/', '-') + "-order";
    if (!clickHeading(QString::fromLatin1(caption), step.constData())) return;
  }
  closeList();
}

}  // namespace

int main(int argc, char** argv) {
  rt::Application app(argc, argv);
  tvpi::registerProcedures();
  // The frame opens in stages, some of which wait in event loops of their own (a question, a progress
  // window): the clicks begin once it is up and waiting for the user.
  QTimer start;
  QObject::connect(&start, &QTimer::timeout, &app, [&start] {
    if (!frame() || QApplication::activeModalWidget()) return;
    start.stop();
    drive();
    if (tvp::FrameWindow* f = frame()) f->close();
  });
  start.start(50);
  tvp::ProgramStart();
  return failed ? 1 : 0;
}

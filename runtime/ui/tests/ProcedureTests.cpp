/*
 * Checks how windows run as procedures on logical threads, each with its own record buffer and its
 * own request and response codes. A started procedure gets a new thread and opens its window later
 * from the event loop, while a called form runs modally on its caller's thread and shares its
 * buffers. RecordList and RecordForm play the two parts, and the fixture registers them by name
 * and closes what a test started. Modal forms are driven by actions queued before the click that
 * opens them. The last tests cover the codes by themselves and calls put off until no modal window
 * is open.
 */
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"

namespace {

// Stands in for a thread's record buffer.
struct Record {
  QString title;
};

// The record belongs to whichever logical thread is current at the moment of the call, so the same
// line reads different records in different windows.
Record& buffer() { return rt::Thread::current().local<Record>(); }

// A form: shows the record its caller holds and, on OK, changes it.
class RecordForm : public rt::Window {
 public:
  // The title is copied while the form is being built, so it shows what the caller's buffer held
  // before the form changed anything.
  RecordForm() : Window(QStringLiteral("UpdateRecord")), seen(buffer().title) {
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    place(ok, 10, 10, 40, 14);
    connect(ok, &QPushButton::clicked, this, [this]() {
      buffer().title = QStringLiteral("changed by the form");
      // The response is set before accept() closes the form. A form that closes without setting
      // one answers ResponseCancelled.
      setResponse(rt::ResponseCompleted);
      accept();
    });
  }
  QString seen;
};

// A list: its Change button calls the form with a change request.
class RecordList : public rt::Window {
 public:
  explicit RecordList(bool withTimer = false) : Window(QStringLiteral("BrowseRecords")) {
    setDesignSize(110, 30);
    auto* change = new QPushButton(QStringLiteral("&Change"), this);
    change->setObjectName(QStringLiteral("Change"));
    place(change, 10, 10, 40, 14, 7);
    connect(change, &QPushButton::clicked, this, [this]() {
      // The request has to be set before the form opens, because the form takes it over and clears
      // it. The call returns once the form has closed, so the response can be read straight after
      // it.
      rt::RequestCode() = rt::RequestChange;
      rt::openWindow<RecordForm>(rt::Invocation::Called);
      lastResponse = rt::ResponseCode();
    });
    auto* insert = new QPushButton(QStringLiteral("&Insert"), this);
    insert->setObjectName(QStringLiteral("Insert"));
    // The last argument is the control's number, the one postAccepted uses to find it: 12 reaches
    // this button.
    place(insert, 60, 10, 40, 14, 12);
    connect(insert, &QPushButton::clicked, this, [this]() { presses << rt::Thread::current().number(); });
    auto* menu = new QMenu(this);
    QAction* songs = menu->addAction(QStringLiteral("&Songs"));
    // Menu items carry negative numbers here. The handler stores the thread number negated, so
    // that a press of the item can be told from one of the button.
    rt::setControlNumber(songs, -32);
    connect(songs, &QAction::triggered, this, [this]() { presses << -rt::Thread::current().number(); });
    if (withTimer) {
      auto* timer = new QTimer(this);
      // The handler writes to buffer() without naming a thread. It relies on the timer's events
      // being delivered with this window's own thread as the current one.
      connect(timer, &QTimer::timeout, this, [this]() {
        buffer().title = QStringLiteral("written by the timer");
        ++ticks;
      });
      timer->start(5);
    }
  }
  int lastResponse = 0;
  int ticks = 0;
  QList<int> presses;
};

// Gives nullptr when the thread has ended, has no window yet, or has a window of another type, so
// tests can poll it while waiting for a window to open.
template <class W>
W* windowOf(int thread) {
  rt::Thread* t = rt::Thread::find(thread);
  return t ? dynamic_cast<W*>(t->window()) : nullptr;
}

// The scope makes the other thread current for this one read and restores the former one on
// return. The thread must exist, because the result of find is dereferenced unchecked.
QString bufferOf(int thread) {
  rt::Thread::Scope in(*rt::Thread::find(thread));
  return buffer().title;
}

void setBufferOf(int thread, const QString& title) {
  rt::Thread::Scope in(*rt::Thread::find(thread));
  buffer().title = title;
}

class Procedures : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Procedures::add(QStringLiteral("BrowseRecords"),
                        [](rt::Invocation how) { rt::openWindow<RecordList>(how); });
    rt::Procedures::add(QStringLiteral("TimedRecords"),
                        [](rt::Invocation how) { rt::openWindow<RecordList>(how, true); });
  }
  // A thread ends only after its window has closed and events have been processed, so the windows
  // are closed first and the threads awaited afterwards. Threads that a test has already ended are
  // passed over, as windowOf gives nullptr for them.
  void TearDown() override {
    for (int n : started_)
      if (auto* w = windowOf<QWidget>(n)) w->close();
    EXPECT_TRUE(rt::test::waitUntil([&] {
      return std::all_of(started_.begin(), started_.end(), [](int n) { return !rt::Thread::find(n); });
    }));
  }
  // Tests start procedures through this helper so that TearDown knows the thread and can wait for
  // its end.
  int start(const QString& name, int request = 0) {
    const int n = rt::Procedures::start(name, request);
    started_ << n;
    return n;
  }
  QList<int> started_;
};

TEST_F(Procedures, StartedProcedureRunsOnItsOwnThreadOnceTheStarterGivesWay) {
  const int n = start(QStringLiteral("BrowseRecords"), rt::RequestSelect);
  EXPECT_GT(n, 1);
  // Starting opens nothing by itself. The window appears once the event loop runs, which waitUntil
  // allows.
  EXPECT_EQ(windowOf<RecordList>(n), nullptr);
  EXPECT_TRUE(rt::test::waitUntil([&] { return windowOf<RecordList>(n) != nullptr; }));
  RecordList* list = windowOf<RecordList>(n);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(list->isModal());
  EXPECT_TRUE(list->isStarted());
  EXPECT_EQ(&list->thread(), rt::Thread::find(n));
  EXPECT_EQ(list->request(), rt::RequestSelect);
  // The started procedure ran inside the wait above, yet the test itself must be back on thread 1.
  EXPECT_EQ(rt::Thread::current().number(), 1);
}

// Two lists of the same procedure run side by side, and a form is called from the first. The form
// must see and change the record of A, while B keeps its own.
TEST_F(Procedures, CalledFormSharesItsCallersBuffersAndStartedOnesHaveTheirOwn) {
  const int a = start(QStringLiteral("BrowseRecords"));
  const int b = start(QStringLiteral("BrowseRecords"));
  EXPECT_TRUE(rt::test::waitUntil([&] { return windowOf<RecordList>(a) && windowOf<RecordList>(b); }));
  EXPECT_EQ(bufferOf(a), QString());
  setBufferOf(a, QStringLiteral("row of A"));
  setBufferOf(b, QStringLiteral("row of B"));

  QString formSaw;
  int formRequest = 0;
  int formThread = 0;
  // The action is only queued here and runs while the form is open, inside the click on "Change"
  // below. That click returns after the form has closed, so the captured locals are filled in by
  // then.
  rt::test::onNextModal([&](QDialog* d) {
    auto* form = static_cast<RecordForm*>(d);
    formSaw = form->seen;
    formRequest = form->request();
    formThread = rt::Thread::current().number();
    // The form took the request when it opened, so the shared code is back to 0 while request()
    // still gives RequestChange.
    EXPECT_EQ(rt::RequestCode(), 0);
    rt::test::click(d, QStringLiteral("OK"));
  });
  rt::test::click(windowOf<RecordList>(a), QStringLiteral("Change"));

  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  EXPECT_EQ(formSaw, "row of A");
  EXPECT_EQ(formRequest, rt::RequestChange);
  EXPECT_EQ(formThread, a);
  EXPECT_EQ(windowOf<RecordList>(a)->lastResponse, rt::ResponseCompleted);
  EXPECT_EQ(bufferOf(a), "changed by the form");
  EXPECT_EQ(bufferOf(b), "row of B");
}

TEST_F(Procedures, TimerInOneWindowCannotChangeTheRecordAFormInAnotherHolds) {
  const int timed = start(QStringLiteral("TimedRecords"));
  const int other = start(QStringLiteral("BrowseRecords"));
  EXPECT_TRUE(rt::test::waitUntil([&] { return windowOf<RecordList>(timed) && windowOf<RecordList>(other); }));
  setBufferOf(other, QStringLiteral("the form's record"));

  QString heldWhileOpen;
  rt::test::onNextModal([&](QDialog* d) {
    RecordList* timer = windowOf<RecordList>(timed);
    const int before = timer->ticks;
    // The ticks are counted from inside the open form, which proves that the other window's timer
    // really wrote to its record five times in the meantime. Without this the check on the held
    // title could pass with no tick at all.
    EXPECT_TRUE(rt::test::waitUntil([&] { return timer->ticks >= before + 5; }));
    heldWhileOpen = buffer().title;
    rt::test::click(d, QStringLiteral("OK"));
  });
  rt::test::click(windowOf<RecordList>(other), QStringLiteral("Change"));

  EXPECT_EQ(heldWhileOpen, "the form's record");
  EXPECT_EQ(bufferOf(other), "changed by the form");
  EXPECT_EQ(bufferOf(timed), "written by the timer");
}

TEST_F(Procedures, PostedAcceptedEventRunsAsTheUsersChoiceOnTheTargetThread) {
  const int n = start(QStringLiteral("BrowseRecords"));
  EXPECT_TRUE(rt::test::waitUntil([&] { return windowOf<RecordList>(n) != nullptr; }));
  RecordList* list = windowOf<RecordList>(n);

  EXPECT_TRUE(rt::postAccepted(n, 12));
  EXPECT_TRUE(rt::postAccepted(n, -32));
  // Posting only queues the event, so nothing may have run before the event loop turns.
  EXPECT_TRUE(list->presses.isEmpty());
  // The order matters as well as the content: the button was posted first and gives n, then the
  // menu item gives -n.
  EXPECT_TRUE(rt::test::waitUntil([&] { return list->presses == QList<int>{n, -n}; }));

  // Posting succeeds as long as the thread exists. Whether the control is disabled, or there is
  // none with the number 99, is settled on delivery, and then nothing happens.
  list->findChild<QPushButton*>(QStringLiteral("Insert"))->setEnabled(false);
  EXPECT_TRUE(rt::postAccepted(n, 12));
  EXPECT_TRUE(rt::postAccepted(n, 99));
  // There is no result to wait for when nothing should happen, so the events simply get some time
  // to arrive.
  QTest::qWait(20);
  EXPECT_EQ(list->presses.size(), 2);

  list->close();
  EXPECT_TRUE(rt::test::waitUntil([&] { return !rt::Thread::find(n); }));
  EXPECT_FALSE(rt::postAccepted(n, 12));
}

TEST_F(Procedures, StartedWindowOpensInTheFrameAndItsThreadEndsWhenItCloses) {
  QMdiArea area;
  area.resize(600, 400);
  area.show();
  // The frame area is shared by windows opened from now on, so it has to be set before the
  // procedure starts and is taken back at the end of the test.
  rt::Window::setFrameArea(&area);
  const int n = start(QStringLiteral("BrowseRecords"));
  EXPECT_TRUE(rt::test::waitUntil([&] { return windowOf<RecordList>(n) != nullptr; }));
  RecordList* list = windowOf<RecordList>(n);
  auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
  ASSERT_TRUE(sub);
  // Inside the frame the list is the content of a sub window, and it is this outer one that must
  // be treated as the window.
  EXPECT_EQ(rt::outerWindow(list), sub);
  EXPECT_EQ(area.subWindowList().size(), 1);

  rt::test::click(list, QStringLiteral("Insert"));
  EXPECT_EQ(list->presses, QList<int>{n});

  // Closing the frame's sub window must end the thread just as closing the list itself does.
  sub->close();
  EXPECT_TRUE(rt::test::waitUntil([&] { return !rt::Thread::find(n); }));
  EXPECT_TRUE(rt::test::waitUntil([&] { return area.subWindowList().size() == 0; }));
  rt::Window::setFrameArea(nullptr);
}

TEST_F(Procedures, UnknownNamesAreReportedAndRunNothing) {
  rt::test::ScriptedPrompts script;
  // One answer each for start and call, which both report the unknown name. Asking with has()
  // shows no message, so exactly two are expected.
  script.answer(rt::ButtonOk).answer(rt::ButtonOk);
  EXPECT_FALSE(rt::Procedures::has(QStringLiteral("PrintLabel")));
  EXPECT_EQ(rt::Procedures::start(QStringLiteral("PrintLabel")), 0);
  EXPECT_FALSE(rt::Procedures::call(QStringLiteral("PrintLabel")));
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("PrintLabel")));
  EXPECT_TRUE(script.done());
}

TEST(WindowProcedure, TakesItsRequestClearsTheCodesAndAnswersCancelledWhenNoneSet) {
  rt::CompileInfo info;
  info.application = QStringLiteral("tvpi");
  info.creationDate = 80000;
  rt::setCompileInfo(info);

  rt::RequestCode() = rt::RequestDelete;
  rt::ResponseCode() = rt::ResponseCompleted;
  {
    // The constructor takes the request and clears both codes, so the Completed left over from
    // before cannot be mistaken for this procedure's answer. The destructor fills in Cancelled if
    // no response was set, which is why the block has to end before the last check.
    rt::WindowProcedure proc;
    EXPECT_EQ(proc.request(), rt::RequestDelete);
    EXPECT_EQ(rt::RequestCode(), 0);
    EXPECT_EQ(rt::ResponseCode(), 0);
    EXPECT_EQ(proc.positionIniName(), ".\\POSITION.INI");
    EXPECT_EQ(proc.storedCompileInfo().application, "tvpi");
    EXPECT_EQ(proc.storedCompileInfo().creationDate, 80000);
  }
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);

  rt::RequestCode() = rt::RequestInsert;
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, QStringLiteral("OK")); });
  EXPECT_EQ(rt::openWindow<RecordForm>(rt::Invocation::Called), rt::ResponseCompleted);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);

  // The previous form left Completed behind. Rejecting this one sets no response, so Cancelled
  // shows that the old code did not survive.
  rt::test::onNextModal([](QDialog* d) { d->reject(); });
  EXPECT_EQ(rt::openWindow<RecordForm>(rt::Invocation::Called), rt::ResponseCancelled);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
}

TEST(WindowProcedure, CodesBelongToTheLogicalThread) {
  auto other = rt::Thread::create();
  rt::RequestCode() = rt::RequestChange;
  {
    rt::Thread::Scope in(*other);
    EXPECT_EQ(rt::RequestCode(), 0);
    rt::RequestCode() = rt::RequestSelect;
  }
  EXPECT_EQ(rt::RequestCode(), rt::RequestChange);
  // Thread 1 outlives this test, so its request is cleared for the tests that follow.
  rt::RequestCode() = 0;
}

TEST(Window, DeferredCallWaitsUntilNoModalWindowIsOpen) {
  QObject context;
  int ranOnThread = 0;
  bool ranWhileOpen = false;
  auto other = rt::Thread::create();
  rt::test::onNextModal([&](QDialog* d) {
    {
      // The call is put off while the other thread is current, and it must run on that thread
      // later, although thread 1 is current by then.
      rt::Thread::Scope in(*other);
      rt::whenNoModal(&context, [&]() { ranOnThread = rt::Thread::current().number(); });
    }
    QTest::qWait(120);
    ranWhileOpen = ranOnThread != 0;
    d->reject();
  });
  rt::openWindow<RecordForm>(rt::Invocation::Called);
  EXPECT_FALSE(ranWhileOpen);
  EXPECT_TRUE(rt::test::waitUntil([&] { return ranOnThread == other->number(); }));

  int now = 0;
  // With no modal window open the call runs at once, before whenNoModal returns.
  rt::whenNoModal(&context, [&]() { now = 1; });
  EXPECT_EQ(now, 1);
}

// Counts the timer events the program receives while it lives.
struct TimerEvents : QObject {
  int count = 0;
  // A filter on the application sees the events of all objects in its thread. It returns false, so
  // the events are counted but still delivered.
  TimerEvents() { qApp->installEventFilter(this); }
  ~TimerEvents() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ++count;
    return false;
  }
};

TEST(Window, DeferredCallWaitsWithoutWakingTheProgram) {
  QObject context;
  bool ran = false, ranWhileOpen = false;
  // Starts at -1, so the check for 0 fails if the modal action never ran.
  int timers = -1;
  rt::test::onNextModal([&](QDialog* d) {
    rt::whenNoModal(&context, [&] { ran = true; });
    {
      // The inner block ends the counting before the dialog closes, so that timers of the closing
      // are left out.
      TimerEvents counted;
      QTest::qWait(300);
      timers = counted.count;
    }
    ranWhileOpen = ran;
    d->reject();
  });
  // A plain QDialog must hold the call back too, not only the runtime's own windows.
  QDialog modal;
  modal.exec();
  EXPECT_EQ(timers, 0);
  EXPECT_FALSE(ranWhileOpen);
  EXPECT_TRUE(rt::test::waitUntil([&] { return ran; }));
}

}  // namespace

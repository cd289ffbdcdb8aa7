#pragma once
// Procedures: the codes a caller and a called procedure exchange, the bookkeeping every window procedure
// does, and the registry through which windows start or call procedures of other subsystems by name.
//
//   rt::RequestCode() = rt::RequestInsert;     // the caller asks for an insert
//   rt::Procedures::call("UpdateSong");        // runs on this logical thread, returns when it has ended
//   if (rt::ResponseCode() == rt::ResponseCompleted) ...
//
//   rt::Procedures::start("BrowseSongs");      // a new logical thread; the starter goes on at once
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "runtime/ui/Thread.h"

namespace rt {

// A form called with the select request takes it as a copy: an insert filled from the record in the buffer.
enum Request : int { RequestInsert = 1, RequestChange = 2, RequestDelete = 3, RequestSelect = 4, RequestCopy = 4 };
enum Response : int { ResponseCompleted = 1, ResponseCancelled = 2 };

// The request and response codes of the current logical thread; a called procedure shares them with its
// caller, a started one begins with both 0.
int& RequestCode();
int& ResponseCode();

// Constants of the build that every window procedure records when it starts (set once by the program).
struct CompileInfo {
  QString application;  // 8 characters
  qint32 creationDate = 0;
  qint32 creationTime = 0;
  qint32 changeDate = 0;
  qint32 changeTime = 0;
  quint8 flag = 1;
};
const CompileInfo& compileInfo();
void setCompileInfo(const CompileInfo& info);

// How a procedure runs: on the caller's logical thread (its window modal, returning when it closes) or
// started on a logical thread of its own (its window not modal, returning at once).
enum class Invocation { Called, Started };

// The start and end of a window procedure: at construction it keeps the incoming RequestCode as its own
// request, clears RequestCode and ResponseCode, stores CompileInfo and sets PositionIniName; end() (or
// the destructor, if end() was not reached) sets ResponseCode to its own response, 2 when none was set.
class WindowProcedure {
 public:
  WindowProcedure();
  ~WindowProcedure();
  WindowProcedure(const WindowProcedure&) = delete;
  WindowProcedure& operator=(const WindowProcedure&) = delete;

  int request() const { return request_; }
  int response() const { return response_; }
  void setResponse(int response) { response_ = response; }
  const QString& positionIniName() const { return positionIniName_; }
  const CompileInfo& storedCompileInfo() const { return compileInfo_; }

  void end();

 private:
  int request_;
  int response_ = 0;
  bool ended_ = false;
  CompileInfo compileInfo_;
  QString positionIniName_;
  Thread* thread_;
  std::shared_ptr<Thread> keep_;
};

// Procedures known by name, so that a window can start or call one that lives in another subsystem.
class Procedures {
 public:
  using Body = std::function<void(Invocation)>;

  static void add(const QString& name, Body body);
  static bool has(const QString& name);
  // The whole registry, so that a test run can put it back as a test found it.
  using Registry = QHash<QString, Body>;
  static Registry registry();
  static void setRegistry(Registry registry);
  // Starts the procedure on a new logical thread with the given request code; returns the thread's number.
  // `handOver`, when given, runs on the new thread just before the procedure: what the starter gives it.
  // An unknown name is reported to the user and gives 0.
  static int start(const QString& name, int request = 0, std::function<void()> handOver = {});
  // Runs the procedure on the current logical thread and returns when it has ended; an unknown name is
  // reported to the user and gives false.
  static bool call(const QString& name);
};

}  // namespace rt

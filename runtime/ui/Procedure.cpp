/*
 * Passes request and response codes through storage local to each logical thread, and finds
 * procedure bodies by name in one registry. A caller sets the request, the body's WindowProcedure
 * takes it over and clears both codes, and its end writes the response where the caller reads it.
 */
#include "runtime/ui/Procedure.h"

#include <QHash>
#include <memory>

#include "runtime/ui/Prompts.h"
#include "runtime/ui/KeyRouter.h"

namespace rt {
namespace {

struct Codes {
  int request = 0;
  int response = 0;
};

CompileInfo& storedInfo() {
  static CompileInfo info;
  return info;
}

QHash<QString, Procedures::Body>& bodies() {
  static QHash<QString, Procedures::Body> b;
  return b;
}

void reportUnknown(const QString& name) {
  messageBox(QStringLiteral("Procedure Not Available"),
             QStringLiteral("The procedure %1 is not part of this program.").arg(name), Icon::Exclamation);
}

}  // namespace

int& RequestCode() { return Thread::current().local<Codes>().request; }
int& ResponseCode() { return Thread::current().local<Codes>().response; }

const CompileInfo& compileInfo() { return storedInfo(); }
void setCompileInfo(const CompileInfo& info) { storedInfo() = info; }

// Holding keep_ beside the raw pointer keeps a shared thread object alive until end() has written
// to it.
WindowProcedure::WindowProcedure()
    : request_(RequestCode()),
      compileInfo_(compileInfo()),
      positionIniName_(QStringLiteral(".\\POSITION.INI")),
      thread_(&Thread::current()),
      keep_(thread_->weak_from_this().lock()) {
  // Cleared only after request_ has copied the code, so a procedure called from this one does not
  // inherit its request.
  RequestCode() = 0;
  ResponseCode() = 0;
}

WindowProcedure::~WindowProcedure() { end(); }

void WindowProcedure::end() {
  if (ended_) return;
  ended_ = true;
  // Goes to the thread recorded at construction, whichever is current now, and replaces any
  // response left by procedures called meanwhile.
  thread_->local<Codes>().response = response_ ? response_ : int(ResponseCancelled);
}

void Procedures::add(const QString& name, Body body) { bodies().insert(name, std::move(body)); }

bool Procedures::has(const QString& name) { return bodies().contains(name); }

Procedures::Registry Procedures::registry() { return bodies(); }

void Procedures::setRegistry(Registry registry) { bodies() = std::move(registry); }

int Procedures::start(const QString& name, int request, std::function<void()> handOver) {
  auto it = bodies().constFind(name);
  if (it == bodies().constEnd()) {
    reportUnknown(name);
    return 0;
  }
  // A copy, since the registry may change before or while the body runs.
  Body body = *it;
  return Thread::start([body, request, handOver = std::move(handOver), coming = std::make_shared<WindowOnItsWay>()]() {
    if (handOver) handOver();
    // Set on the new thread, as the starter has codes of its own, and after handOver, whose
    // changes to the code would otherwise reach the body.
    RequestCode() = request;
    body(Invocation::Started);
  });
}

bool Procedures::call(const QString& name) {
  auto it = bodies().constFind(name);
  if (it == bodies().constEnd()) {
    reportUnknown(name);
    return false;
  }
  Body body = *it;
  body(Invocation::Called);
  return true;
}

}  // namespace rt

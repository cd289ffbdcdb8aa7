#include "foundation/CallerContext.h"

#include "runtime/ui/Thread.h"

namespace tvp {
namespace {
struct CallerContext {
  quint8 side = 0;
  qint32 instance = 0;
};
CallerContext& context() { return rt::Thread::current().local<CallerContext>(); }
}  // namespace

quint8& GLOSide() { return context().side; }
qint32& ThreadInstance() { return context().instance; }

}  // namespace tvp

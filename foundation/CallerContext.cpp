/*
 * The accessors return references into one struct local to the current logical thread, so an
 * assignment through them is what later calls on that thread read.
 */
#include "foundation/CallerContext.h"

#include "runtime/ui/Thread.h"

namespace tvp {
namespace {
struct CallerContext {
  quint8 side = 0;
  qint32 instance = 0;
  quint8 songContext = FreeSong;
  QString songFormResult;
};
CallerContext& context() { return rt::Thread::current().local<CallerContext>(); }
}  // namespace

quint8& GLOSide() { return context().side; }
qint32& ThreadInstance() { return context().instance; }
quint8& SongAlbumContext() { return context().songContext; }
QString& SongFormResult() { return context().songFormResult; }

}  // namespace tvp

/*
 * Keeps one track queue per logical thread in that thread's local storage.
 */
#include "disc/TrackQueue.h"

#include "runtime/ui/Thread.h"

namespace tvp {
namespace {
struct PerThreadQueue {
  TrackQueue queue;
};
}  // namespace

TrackQueue& PQUEUE() { return rt::Thread::current().local<PerThreadQueue>().queue; }

}  // namespace tvp

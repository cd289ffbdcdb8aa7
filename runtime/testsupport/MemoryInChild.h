#pragma once
// A bound on memory is checked in a process of its own, so that nothing the test program allocated before
// counts: the work runs in a child with the program's heap settings (rt::KeepHeapForReuse) and hands back
// the figures it took, such as its resident memory at the points that matter.
//
//   const std::vector<double> mib = rt::test::inChildProcess([] {
//     std::vector<double> out{rt::test::residentMiB()};
//     ... out.push_back(rt::test::residentMiB());
//     return out;
//   });                                            // empty when the child did not come back with figures
#include <functional>
#include <vector>

namespace rt::test {

std::vector<double> inChildProcess(const std::function<std::vector<double>()>& work);
// The process's resident memory now, in MiB. Under the address sanitizer: without what the sanitizer holds
// for itself, its heap counted by the bytes the program holds in it (MemoryInChild.cpp).
double residentMiB();
// What the program holds in its heap, in MiB, for work whose memory is all there: its resident memory, and
// under the address sanitizer the bytes it has allocated and not freed (the sanitizer's heap is its own, as
// are the pages of its bookkeeping that every new call path into the allocator adds).
double heldMiB();

}  // namespace rt::test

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
// The process's resident memory now, in MiB.
double residentMiB();

}  // namespace rt::test

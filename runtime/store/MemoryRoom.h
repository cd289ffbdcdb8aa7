#pragma once
// How much more memory this process can take, as the machine and the process's own limits leave it: the
// memory the system has available, the room left under the process's limits on its address space and its
// data (ulimit -v, -d), and under the memory limit of its control group and of each group above it. A bulk
// job keeps no more than a share of it for itself.
#include <QtGlobal>

namespace rt {

qint64 memoryRoom();

}  // namespace rt

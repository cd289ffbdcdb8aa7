/*
 * Keeps the heap for reuse, then hands the arguments to CDLookupMain, whose result becomes the
 * exit code.
 */
#include "cdlookup/CDLookupMain.h"
#include "runtime/devices/ProgramHeap.h"

int main(int argc, char** argv) {
  rt::KeepHeapForReuse();
  return cdl::CDLookupMain(argc, argv);
}

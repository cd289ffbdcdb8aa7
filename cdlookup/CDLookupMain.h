#pragma once

namespace cdl {

// The lookup program: opens its window and runs until the window closes.
int CDLookupMain(int argc, char** argv);

}  // namespace cdl

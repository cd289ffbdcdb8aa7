#include "cdlookup/CDLookupMain.h"

int main(int argc, char** argv) { return cdl::CDLookupMain(argc, argv); }

#pragma once
// The main program's entry procedure: prepares the process (help file, registration of the catalogue
// tables, the query wizard's file and texts) and runs the frame Main, returning when the frame has
// closed.

namespace tvp {

void ProgramStart();

}  // namespace tvp

#pragma once

namespace tvp {

// Adds this folder's procedures to the procedure registry (rt::Procedures) under the names the frame,
// the other windows and the start-up use to start or call them, and the names its list and form definitions
// use to rt::NameUses. The program calls it once at start.
void registerCatalogueProcedures();

}  // namespace tvp

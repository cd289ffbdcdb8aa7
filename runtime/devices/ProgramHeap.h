#pragma once
// How the program's heap gives memory back. Printing allocates and frees a page's worth of text and drawing
// over and over; left to its defaults the C library hands that memory back to the system and asks for it
// again page after page, which costs more than the printing itself. Each program sets this first thing.
namespace rt {

// Keeps freed memory for reuse up to a bound (128 MiB held beyond what is in use) and grows the heap in
// steps of 64 MiB; blocks up to 32 MiB come from the heap rather than from mappings of their own.
void KeepHeapForReuse();

}  // namespace rt

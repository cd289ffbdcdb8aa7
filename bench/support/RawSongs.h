#pragma once
// The songs file's raw writing lives with the other raw references, in bench/raw/RawSongs.h.
#include "bench/raw/RawSongs.h"

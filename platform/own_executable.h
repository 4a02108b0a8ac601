// The running program's own executable file, read whole, so that a record
// can tell two builds of one version apart by the file's checksum.
#pragma once
#include <cstddef>
#include <cstdint>

// A larger executable is not read: none of the suite's is near it.
const int64_t own_executable_max_bytes = 256ll * 1024 * 1024;

// Opens the file the process was started from once (Linux /proc/self/exe,
// Windows the path GetModuleFileNameW gives) and hands its bytes in order
// to `take`, a piece at a time. Returns 1 when the whole file was read; 0
// when it could not be opened or read, or holds more than
// own_executable_max_bytes (then `take` may have had a part of it).
int own_executable_read(void (*take)(void* context, const unsigned char* bytes, size_t size),
                        void* context);

// Minimal reference loops of the nine operations, one plain sweep per pass,
// built with the same flags as the engine's pass loops.
#pragma once
#include "memory_test/passes.h"

void reference_scaled_add_double(void* x, const void* y, int32_t count, int32_t passes);
void reference_scaled_add_float(void* x, const void* y, int32_t count, int32_t passes);
void reference_scaled_add_int(void* x, const void* y, int32_t count, int32_t passes);
void reference_add_double(void* x, const void* y, int32_t count, int32_t passes);
void reference_add_float(void* x, const void* y, int32_t count, int32_t passes);
void reference_add_int(void* x, const void* y, int32_t count, int32_t passes);
void reference_copy_double(void* x, const void* y, int32_t count, int32_t passes);
void reference_copy_float(void* x, const void* y, int32_t count, int32_t passes);
void reference_copy_int(void* x, const void* y, int32_t count, int32_t passes);

// Which pass loops this program measures: "single-threaded" or "OpenMP",
// and the engine's pass set of that flavour.
extern const char reference_flavour[];
extern const MemoryPassSet* const reference_engine_passes;
// Threads each reference pass runs on: 1, or the OpenMP team's size.
int reference_thread_count();

// The extended processor information of one relation (cores, caches),
// walked once for the Windows forms of the machine readers that need it.
#pragma once
#include <windows.h>

// Hands each item of `relation` that the system lists to `visit`, in order,
// until `visit` returns 0. Returns 0 when the information cannot be had.
int processor_information_each(LOGICAL_PROCESSOR_RELATIONSHIP relation,
                               int (*visit)(void* context,
                                            const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX& item),
                               void* context);

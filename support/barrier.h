// Compiler barriers for timed loops: they cost no instruction, but stop the
// optimiser from merging, hoisting or dropping the work they guard.
#pragma once

// Makes `value` appear read and written by code the compiler cannot see, so a
// computation producing it must really happen, and it must be re-read after.
template <class T>
inline void keep_value(T& value) {
    asm volatile("" : "+r,m"(value) : : "memory");
}

// Makes all memory appear read and written here: stores before it must be
// done, loads after it must be repeated. Put it after each timed pass so that
// passes cannot be fused or collapsed onto one word held in a register.
inline void clobber_memory() { asm volatile("" : : : "memory"); }

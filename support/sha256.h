// SHA-256 (FIPS 180-4), for the checksum of a program's own executable in
// its run record: the same 64 lowercase hex digits `sha256sum` prints.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sha256 {
    uint32_t state[8];
    uint64_t length;          // bytes added so far
    unsigned char block[64];  // the part of the next block added so far
    size_t used;              // bytes of it
};

void sha256_begin(Sha256* hash);
void sha256_add(Sha256* hash, const void* bytes, size_t size);
// The digest of all bytes added, as 64 lowercase hex digits and a NUL in
// out (at least 65 bytes). The hash is used up: begin again for another.
void sha256_end_hex(Sha256* hash, char* out);

// The checksum of the running program's executable (platform/own_executable.h)
// into out (at least 65 bytes); 0 and "" when it cannot be read whole.
int sha256_of_own_executable(char* out);

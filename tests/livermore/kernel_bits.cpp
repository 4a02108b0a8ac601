// Prints, for every part and kernel, the checksum's bits and a hash of the
// whole value block after two passes of the kernel at the measured run's
// repeat counts. Two builds of one kernel file print the same lines only if
// they compute every value bit for bit alike.
#include <stdint.h>
#include <stdio.h>

#include "livermore/kernel_data.h"
#include "livermore/kernels.h"
#include "test_support.h"

int main() {
    for (int part = 0; part < part_count; ++part) {
        fresh_run(part, measured_scale[part]);
        for (int k = 0; k < kernel_slots; ++k) RunState.passes[part][k] = 2;
        for (int k = 1; k <= kernel_count; ++k) {
            loops_serial::run_kernel(k);
            // FNV-1a over the bytes of the value block.
            uint64_t hash = 1469598103934665603ull;
            const unsigned char* byte = (const unsigned char*)KernelData.block;
            for (size_t i = 0; i < sizeof KernelData.block; ++i)
                hash = (hash ^ byte[i]) * 1099511628211ull;
            printf("part %d kernel %2d checksum %a block %016llx\n", part + 1, k,
                   RunState.checksum[part][k], (unsigned long long)hash);
        }
    }
    return 0;
}

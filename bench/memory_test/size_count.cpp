// The 16 KB scaled add in arrays committed for 17 and 19 sizes against
// arrays committed for 5, measured in alternation, printed as a ratio of
// each side's fastest run. Two separate mappings once put x and y 128 MiB
// apart for 17 sizes, which ran at about half speed in the first-level
// cache; the ratio shows whether this machine has such an alias (1.00: the
// figure does not depend on how many sizes a run has). Whether a distance
// aliases depends on the processor and where the mappings land, so it is a
// figure to read, not a test; the placement rule itself is tested.
//
// Arguments: [pairs, default 11] (other work on the machine only ever lowers
// a figure, so the fastest of the pairs is taken on each side).
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "memory_test/arrays.h"
#include "memory_test/engine.h"
#include "memory_test/state.h"

namespace {

const MemoryTestBuildRecord plain_build = {"RamXfer", "Version 4.0", false,
                                           &memory_passes_plain::pass_set};

double measure_16kb(const TestArrays& arrays) {
    int32_t passes = 0;
    double seconds = 0.0;
    MemoryTestBuild = &plain_build;
    return measure_test(0, 3, arrays.x, arrays.y, &passes, &seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? atoi(argv[1]) : 11;
    if (pairs < 1 || pairs > 1000) {
        fprintf(stderr, "usage: size_count [pairs 1-1000, default 11]\n");
        return 2;
    }
    build_size_table();
    RunSettings.min_seconds = 0.01;
    TestArrays few;
    if (commit_test_arrays(5, &few) != 1) {
        fprintf(stderr, "size_count: cannot commit the arrays for 5 sizes\n");
        return 1;
    }
    printf("16 KB scaled add, fastest of %d, arrays for N sizes against 5\n", pairs);
    for (int32_t n : {17, 19}) {
        TestArrays many;
        if (commit_test_arrays(n, &many) != 1) {
            fprintf(stderr, "size_count: cannot commit the arrays for %d sizes\n", (int)n);
            release_test_arrays(&few);
            return 1;
        }
        double fastest_many = 0.0, fastest_few = 0.0;
        for (int r = 0; r < pairs; ++r) {
            // Each order half the time, so neither side always runs first.
            if (r % 2 == 0) {
                fastest_many = std::max(fastest_many, measure_16kb(many));
                fastest_few = std::max(fastest_few, measure_16kb(few));
            } else {
                fastest_few = std::max(fastest_few, measure_16kb(few));
                fastest_many = std::max(fastest_many, measure_16kb(many));
            }
        }
        printf("  %2d sizes %10.0f MB/s   5 sizes %10.0f MB/s   ratio %.3f\n", (int)n, fastest_many,
               fastest_few, fastest_few > 0 ? fastest_many / fastest_few : 0.0);
        release_test_arrays(&many);
    }
    release_test_arrays(&few);
    return 0;
}

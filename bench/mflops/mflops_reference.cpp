// The MFLOPS reference loops as a program of their own, for
// bench/mflops/mflops_cells.sh and bench/openmp_reference/openmp_reference.sh
// to run beside the programs' default runs:
//   mflops_reference single|double [THREADS [WORDS PASSES]]
// runs the nine tests of a default run (2, 8, 32 operations at 100000 words
// x 2500 passes, 1000000 x 250, 10000000 x 25; WORDS and PASSES set the
// first size, as the programs' W and R do) and prints one line each,
// "words ops_per_word mflops first_result". single: every operation rounded
// to single; double: evaluated in double, stored in single. Without THREADS
// one thread; with it an OpenMP team of that many threads, one parallel
// region per pass. --flags prints the options this file was built with.
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "reference_loops.h"

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--flags") == 0) {
        printf("%s\n", REFERENCE_FLAGS);
        return 0;
    }
    if ((argc != 2 && argc != 3 && argc != 5) ||
        (strcmp(argv[1], "single") != 0 && strcmp(argv[1], "double") != 0)) {
        fprintf(stderr,
                "usage: mflops_reference single|double [THREADS [WORDS PASSES]] | --flags\n");
        return 2;
    }
    const ReferenceForm form = strcmp(argv[1], "double") == 0 ? reference_double : reference_single;
    const int threads = argc >= 3 ? atoi(argv[2]) : 0;
    if (argc >= 3 && threads < 1) {
        fprintf(stderr, "no team of %s threads\n", argv[2]);
        return 2;
    }
    if (threads > 0) {
        // The team is started before anything is timed, as the programs
        // start theirs before their first test, and kept busy for 0.3 s:
        // every thread works 100 us per region, so that by the first test
        // the threads are spread over the processors and idle virtual
        // processors are awake, as the programs' are by the time they have
        // measured the machine. With only empty regions one first test in
        // six still read 1 200 - 1 600 MFLOPS instead of 18 000 - 27 000
        // (2 operations, 100000 words, 4 threads); with these, 16 of 16
        // read 17 900 - 25 700.
        omp_set_num_threads(threads);
        const auto start = std::chrono::steady_clock::now();
        do {
#pragma omp parallel
            {
                const auto busy = std::chrono::steady_clock::now();
                while (std::chrono::steady_clock::now() - busy < std::chrono::microseconds(100))
                    asm volatile("" ::: "memory");
            }
        } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300));
    }
    const int ops[3] = {2, 8, 32};
    int32_t words[3] = {100000, 1000000, 10000000};
    int32_t passes[3] = {2500, 250, 25};
    if (argc == 5) {
        long w = atol(argv[3]), r = atol(argv[4]);
        if (w < 1 || r < 1 || w > 1000000 || r > 100000000) {
            fprintf(stderr, "WORDS must be 1 to 1000000, PASSES 1 to 100000000\n");
            return 2;
        }
        for (int s = 0; s < 3; ++s) {
            words[s] = (int32_t)w;
            passes[s] = (int32_t)r;
            w *= 10;
            r = r / 10 > 0 ? r / 10 : 1;
        }
    }
    for (int k = 0; k < 3; ++k) {
        for (int s = 0; s < 3; ++s) {
            // A fresh array per test, as the programs allocate each test's,
            // with a 64-byte guard on each side: a small array comes from
            // the heap, where its first or last cache line could otherwise
            // hold the OpenMP run time's own data, which every thread reads
            // at every join (a test of 10000 words then ran ten times
            // slower). The guard keeps the array's place within a cache
            // line (16 bytes past an allocation's start), so the threads'
            // blocks meet the lines as the programs' do.
            const size_t bytes = ((size_t)words[s] * sizeof(float) + 15) / 16 * 16 + 128;
            float* block = (float*)aligned_alloc(16, bytes);
            if (block == nullptr) {
                fprintf(stderr, "no memory for %d words\n", words[s]);
                return 1;
            }
            float* x = block + 16;
            for (int32_t i = 0; i < words[s]; ++i) x[i] = reference_start_value;
            const auto start = std::chrono::steady_clock::now();
            reference_passes(form, ops[k], x, words[s], passes[s], threads > 0);
            const auto stop = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(stop - start).count();
            printf("%d %d %.1f %f\n", words[s], ops[k],
                   (double)ops[k] * words[s] * passes[s] / 1e6 / seconds, x[0]);
            fflush(stdout);
            free(block);
        }
    }
    return 0;
}

// Loops: the benchmark with the single-threaded kernel set.
#include "livermore/driver.h"
#include "support/run_record.h"

int main(int argc, char** argv) {
    run_record_set_program("Loops", nullptr, argc, argv);
    return loopsMain(argc, argv, "Livermore Loops Benchmark");
}

// LoopsOMP: the benchmark with the OpenMP kernel set.
#include "livermore/driver.h"
#include "support/openmp_team.h"

int main(int argc, char** argv) {
    run_record_set_program("LoopsOMP", read_openmp_team, argc, argv);
    return loopsMain(argc, argv, "Livermore Loops OpenMP Benchmark");
}

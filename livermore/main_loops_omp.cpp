// LoopsOMP: the benchmark with the OpenMP kernel set.
#include "livermore/driver.h"

int main(int argc, char** argv) {
    return loopsMain(argc, argv, "Livermore Loops OpenMP Benchmark");
}

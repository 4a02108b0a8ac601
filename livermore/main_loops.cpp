// Loops: the benchmark with the single-threaded kernel set.
#include "livermore/driver.h"

int main(int argc, char** argv) { return loopsMain(argc, argv, "Livermore Loops Benchmark"); }

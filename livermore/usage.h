// The --help text of a Livermore loops program.
#pragma once
#include <string>

// The --help text of Loops (openmp 0) or LoopsOMP (openmp 1), under
// `program` as the name to type.
std::string loops_usage_text(const char* program, int openmp);

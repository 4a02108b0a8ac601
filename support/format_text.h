// printf formatting into a std::string, for the pure text functions that
// build console and log lines.
#pragma once
#include <string>

// The text "%..." and the arguments give, whatever its length.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

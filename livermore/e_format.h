// The one e-format writer of the benchmark. The C library on this platform
// writes two exponent digits ("1.5e+04"); the benchmark's columns and its
// text comparison of checksums are laid out for a sign and three exponent
// digits ("1.5e+004"), so that "%13.6e" and "%22.15e" fill their fields.
#pragma once
#include <string>

// `value` as "%<width>.<precision>e" would print it with a three-digit
// exponent, right-aligned in `width` characters (wider when it must be).
std::string e_text(double value, int width, int precision);

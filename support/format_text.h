// printf formatting into a std::string, for the pure text functions that
// build console and log lines.
#pragma once
#include <string>

// The text "%..." and the arguments give, whatever its length.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `text` right-aligned in a fixed-width field of `width` columns. A text
// wider than its field gets one blank before it, so that it never runs into
// the field before: the line grows rather than shifting into a wrong value.
// A text that fits is the field's exact bytes.
std::string fixed_field(const std::string& text, int width);
// The same with at least one blank before the text, always: a column of a
// table that is read by eye.
std::string spaced_field(const std::string& text, int width);

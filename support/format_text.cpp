#include "support/format_text.h"

#include <stdarg.h>
#include <stdio.h>

std::string format_text(const char* format, ...) {
    // One pass into a buffer that holds every line the programs write; a
    // longer text (a long path, many plot series) is measured and formatted
    // again at its length rather than cut.
    char buffer[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::string text;
    if (length < 0) {
        text = "";
    } else if ((size_t)length < sizeof(buffer)) {
        text.assign(buffer, (size_t)length);
    } else {
        text.resize((size_t)length + 1);
        vsnprintf(&text[0], text.size(), format, again);
        text.resize((size_t)length);
    }
    va_end(again);
    return text;
}

namespace {

std::string right_aligned(const std::string& text, int width) {
    if ((int)text.size() >= width) return text;
    return std::string((size_t)width - text.size(), ' ') + text;
}

}  // namespace

std::string fixed_field(const std::string& text, int width) {
    const std::string field = right_aligned(text, width);
    return (int)field.size() > width ? " " + field : field;
}

std::string spaced_field(const std::string& text, int width) {
    const std::string field = right_aligned(text, width);
    return field.empty() || field[0] != ' ' ? " " + field : field;
}

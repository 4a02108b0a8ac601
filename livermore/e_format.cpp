/*
 * Lets snprintf round and format the number, then edits the text: exponent first, padding last,
 * since widening the exponent changes the length.
 */
#include "livermore/e_format.h"

#include <stdio.h>
#include <string.h>

std::string e_text(double value, int width, int precision) {
    char raw[64];
    snprintf(raw, sizeof(raw), "%.*e", precision, value);
    std::string text = raw;
    const size_t e = text.find('e');
    // Infinity and NaN print without an 'e', so they skip this step and are only padded.
    if (e != std::string::npos && e + 2 < text.size()) {
        // Mantissa, 'e', sign, then the digits padded to at least three.
        std::string digits = text.substr(e + 2);
        while (digits.size() < 3) digits.insert(0, "0");
        text = text.substr(0, e + 2) + digits;
    }
    if ((int)text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

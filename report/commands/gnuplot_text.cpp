#include "report/commands/gnuplot_text.h"

#include "report/model/terminal_text.h"

namespace {

// The length of the valid UTF-8 sequence at text[at] and the code point it
// encodes; 0 when the bytes there are not one (a stray continuation byte,
// a cut sequence, an overlong form, a surrogate, above U+10FFFF).
size_t utf8_sequence(const std::string& text, size_t at, unsigned* code) {
    const unsigned char lead = (unsigned char)text[at];
    size_t length;
    unsigned value;
    unsigned smallest;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        value = lead & 0x1fu;
        smallest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        value = lead & 0x0fu;
        smallest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = (unsigned char)text[at + i];
        if ((next & 0xc0u) != 0x80u) return 0;
        value = (value << 6) | (next & 0x3fu);
    }
    if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
    *code = value;
    return length;
}

}  // namespace

std::string gnuplot_line(const std::string& text, size_t max_bytes) {
    std::string line;
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = (unsigned char)text[at];
        if (c < 0x80) {
            if (c >= 0x20 && c < 0x7f)
                line += (char)c;
            else if (c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
                line += ' ';
            else
                line += '?';
            ++at;
            continue;
        }
        unsigned code = 0;
        const size_t length = utf8_sequence(text, at, &code);
        if (length == 0) {
            line += '?';
            ++at;
        } else {
            if (hidden_character(code))
                line += '?';
            else
                line.append(text, at, length);
            at += length;
        }
    }
    if (max_bytes == 0 || line.size() <= max_bytes) return line;
    // The "..." that says the text was cut, when there is room for it.
    const size_t ellipsis = max_bytes > 3 ? 3 : 0;
    size_t cut = max_bytes - ellipsis;
    // Back to the start of a character: never half a UTF-8 sequence.
    while (cut > 0 && ((unsigned char)line[cut] & 0xc0u) == 0x80u) --cut;
    line.resize(cut);
    if (ellipsis) line += "...";
    return line;
}

std::string gnuplot_quoted(const std::string& text, size_t max_bytes) {
    std::string quoted = "'";
    for (char c : gnuplot_line(text, max_bytes)) {
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    return quoted + "'";
}

std::string gnuplot_data_label(const std::string& text, size_t max_bytes) {
    std::string label = "\"";
    for (char c : gnuplot_line(text, max_bytes)) label += c == '"' || c == '\\' ? '?' : c;
    return label + "\"";
}

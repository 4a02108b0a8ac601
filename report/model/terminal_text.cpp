/*
 * Rewrites record text so that control bytes show as escapes, then measures, cuts, pads and folds
 * text for tables, prose and csv rows. The escaping walks the bytes one sequence at a time: its
 * form is checked first, then its code point decides whether it is kept. The layout functions
 * count characters by their lead bytes, so they need well-formed UTF-8, which is what
 * terminal_text returns; shown_text and csv_field make that call themselves, the folding functions
 * leave it to their caller. No state is kept between calls.
 */
#include "report/model/terminal_text.h"

#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

// The length of the well-formed UTF-8 sequence at text[at] (1 to 4), or 0
// when the bytes there are not one.
size_t sequence_length(const std::string& text, size_t at) {
    const unsigned char lead = (unsigned char)text[at];
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    // The leads c0 and c1 could only begin overlong forms, so they end in the last branch with 0,
    // as does a stray continuation byte (80 to bf).
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong forms
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed. This must come before the
    // loop, which reads up to text[at + length - 1].
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = (unsigned char)text[at + i];
        // Only the second byte has the narrowed range: e0 80 80 fails at i = 1, since 80 is below
        // a0.
        if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xbf)) return 0;
    }
    return length;
}

// The code point of the well-formed sequence of `length` bytes at text[at].
unsigned code_point(const std::string& text, size_t at, size_t length) {
    const unsigned char lead = (unsigned char)text[at];
    if (length == 1) return lead;
    // The shift leaves the payload bits of the lead: 1f, 0f or 07 for 2, 3 or 4 bytes. For e2 80
    // ae the code goes 2, 80, 202e.
    unsigned code = lead & (0x7fu >> length);
    for (size_t i = 1; i < length; ++i) code = (code << 6) | ((unsigned char)text[at + i] & 0x3fu);
    return code;
}

void append_escaped(std::string* out, unsigned char byte) {
    // Four characters and the closing zero fit. The byte is unsigned, so 9b prints as two digits
    // and is not sign-extended.
    char code[8];
    snprintf(code, sizeof(code), "\\x%02x", byte);
    *out += code;
}

}  // namespace

int hidden_character(unsigned code) {
    return (code >= 0x80 && code <= 0x9f) || code == 0x061c || code == 0x200e || code == 0x200f ||
           code == 0x2028 || code == 0x2029 || (code >= 0x202a && code <= 0x202e) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::string terminal_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = (unsigned char)text[at];
        const size_t length = sequence_length(text, at);
        if (length == 0) {
            // One bad byte is escaped and the scan goes on at the next, so a good character behind
            // a stray lead survives: the bytes c3 41 give \xc3A.
            append_escaped(&out, c);
            at += 1;
        } else if (length > 1 && hidden_character(code_point(text, at, length))) {
            for (size_t i = 0; i < length; ++i) append_escaped(&out, (unsigned char)text[at + i]);
            at += length;
        } else if (length == 1 && (c < 0x20 || c == 0x7f)) {
            append_escaped(&out, c);
            at += 1;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

size_t text_width(const std::string& text) {
    size_t width = 0;
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80) ++width;
    return width;
}

std::string cut_text(const std::string& text, size_t width) {
    if (text_width(text) <= width) return text;
    if (width == 0) return "";
    size_t kept = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (((unsigned char)text[at] & 0xc0) != 0x80) {
            // One place is kept for the "~": "abcdef" at width 3 stops before "c" and gives "ab~".
            // Stopping only at a lead byte keeps a character's bytes together.
            if (kept == width - 1) break;
            ++kept;
        }
        ++at;
    }
    return text.substr(0, at) + "~";
}

std::string fit_text(const std::string& text, size_t width) {
    std::string out = cut_text(text, width);
    const size_t used = text_width(out);
    if (used < width) out.append(width - used, ' ');
    return out;
}

namespace {

// The words of a text between blanks, in order.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        size_t blank = text.find(' ', start);
        if (blank == std::string::npos) blank = text.size();
        // Blanks in a row, or at either end, give no empty words.
        if (blank > start) words.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    return words;
}

}  // namespace

std::vector<std::string> fold_text(const std::string& value, size_t room) {
    std::vector<std::string> lines;
    std::string line;
    // Puts a piece at the end of the line when it fits there, else on a
    // line of its own.
    auto place = [&](const std::string& piece) {
        const std::string joined = line.empty() ? piece : line + " " + piece;
        if (text_width(joined) <= room) {
            line = joined;
            return;
        }
        if (!line.empty()) lines.push_back(line);
        line = piece;
    };
    size_t start = 0;
    while (start < value.size()) {
        const size_t comma = value.find(", ", start);
        // The comma stays with its clause and the blank after it is dropped; place puts a blank
        // back when two clauses share a line.
        const size_t end = comma == std::string::npos ? value.size() : comma + 1;
        const std::string clause = value.substr(start, end - start);
        start = comma == std::string::npos ? value.size() : comma + 2;
        const std::string joined = line.empty() ? clause : line + " " + clause;
        // A clause that fits a line by itself is never broken, even if it must start a new line;
        // only a wider one is placed word by word.
        if (text_width(joined) <= room || text_width(clause) <= room) {
            place(clause);
            continue;
        }
        for (const std::string& word : words_of(clause)) place(word);
    }
    // Added even when empty, so there is at least one line and folded_lines can read lines[0].
    lines.push_back(line);
    return lines;
}

std::vector<std::string> wrap_text(const std::string& text, size_t room) {
    std::vector<std::string> lines(1);
    for (const std::string& word : words_of(text)) {
        // Taken anew for each word, since push_back may move the strings and leave an older
        // reference dangling.
        std::string& line = lines.back();
        if (line.empty())
            line = word;
        else if (text_width(line) + 1 + text_width(word) <= room)
            line += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

std::string shown_text(const std::string& text, size_t width) {
    return cut_text(terminal_text(text), width);
}

std::string folded_lines(const std::string& lead, size_t indent, const std::string& text) {
    const std::vector<std::string> lines = fold_text(text, 80 - indent);
    std::string out = lead + lines[0] + "\n";
    for (size_t i = 1; i < lines.size(); ++i) out += std::string(indent, ' ') + lines[i] + "\n";
    return out;
}

std::string csv_field(const std::string& raw) {
    // The order matters: escaping first removes line ends and zero bytes (strchr would match a
    // zero), and quoting comes last so that it encloses the apostrophe. The text =a"b becomes
    // "'=a""b".
    std::string text = terminal_text(raw);
    // A spreadsheet takes a cell that starts with one of these for a
    // formula; a text from a record is a value, never one, so it is kept
    // as text with the apostrophe that spreadsheets read as "text follows".
    if (!text.empty() && strchr("=+-@", text[0]) != nullptr) text = "'" + text;
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The checks and parsers of the machine's context, the same on every
// system; the readings themselves are in linux/ and windows/.
#include <stdio.h>
#include <string.h>

#include "platform/machine_context.h"

namespace {

// Plain range comparisons take any char value, negative ones included, and don't depend on the
// locale.
int hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int machine_microcode_valid(const char* text) {
    // The tests run left to right, so an empty text fails on its first character and text[1] is
    // not read past the terminator.
    if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return 0;
    int n = 0;
    for (const char* p = text + 2; *p != '\0'; ++p, ++n)
        if (n >= machine_microcode_digits || !hex_digit(*p)) return 0;
    // A bare "0x" has the right prefix but leaves n at 0, so it is refused.
    return n > 0;
}

int machine_parse_microcode(const char* text, char* out, int out_size) {
    out[0] = '\0';
    for (const char* line = text; line != nullptr && *line != '\0';) {
        const char* end = strchr(line, '\n');
        const size_t length = end != nullptr ? (size_t)(end - line) : strlen(line);
        if (length >= 9 && strncmp(line, "microcode", 9) == 0) {
            // "microcode\t: 0xb002116": the key, blanks, a colon, the value.
            size_t at = 9;
            while (at < length && (line[at] == ' ' || line[at] == '\t')) ++at;
            // A longer key that merely begins with "microcode" has some other character here, and
            // the search goes on to the next line.
            if (at < length && line[at] == ':') {
                ++at;
                while (at < length && blank(line[at])) ++at;
                size_t stop = length;
                while (stop > at && blank(line[stop - 1])) --stop;
                char value[machine_microcode_size];
                // A value without room for its terminator is refused rather than cut, since a
                // shortened revision would read as a different one.
                if (stop - at >= sizeof(value) || stop - at >= (size_t)out_size) return 0;
                memcpy(value, line + at, stop - at);
                value[stop - at] = '\0';
                // The first line with the key and a colon decides: an invalid value ends the
                // search, and out stays "" from the start of the function.
                if (!machine_microcode_valid(value)) return 0;
                memcpy(out, value, stop - at + 1);
                return 1;
            }
        }
        line = end != nullptr ? end + 1 : nullptr;
    }
    return 0;
}

void machine_microcode_from_registry(const unsigned char* bytes, int size, char* out,
                                     int out_size) {
    out[0] = '\0';
    if (bytes == nullptr || size <= 0) return;
    unsigned long long value = 0;
    // The cast comes before the shift so that high bytes are not lost in an int, and the bound of
    // 8 keeps the shift below 64.
    for (int i = 0; i < size && i < 8; ++i) value |= (unsigned long long)bytes[i] << (8 * i);
    // Bytes 00 00 00 00 16 21 00 0b make 0x0b00211600000000; the lower half is zero, so the upper
    // one moves down and prints as 0xb002116.
    if ((value & 0xFFFFFFFFull) == 0) value >>= 32;
    if (value == 0) return;
    snprintf(out, (size_t)out_size, "0x%llx", value);
}

int32_t machine_parse_smt_active(const char* text) {
    if ((text[0] != '0' && text[0] != '1')) return -1;
    if (text[1] != '\0' && !(text[1] == '\n' && text[2] == '\0')) return -1;
    return text[0] == '1' ? 1 : 0;
}

// Sums the sizes of the ranges: "0-3,8-11" gives 4 + 4 = 8. Overlaps are not merged, so "0-3,2"
// gives 5.
int32_t machine_cpu_list_count(const char* text) {
    int64_t count = 0;
    const char* p = text;
    for (;;) {
        long long first = 0, last = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
            if (digits >= 7) return -1;
            first = first * 10 + (*p - '0');
        }
        if (digits == 0) return -1;
        // A lone number is a range of itself and adds 1 below.
        last = first;
        if (*p == '-') {
            ++p;
            last = 0;
            digits = 0;
            for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
                if (digits >= 7) return -1;
                last = last * 10 + (*p - '0');
            }
            if (digits == 0 || last < first) return -1;
        }
        count += last - first + 1;
        if (*p == ',') {
            ++p;
            // After a comma the loop demands another number, so "0-3," ends in -1.
            continue;
        }
        if (*p == '\n') ++p;
        // The sum is kept in 64 bits because a long list of wide ranges can pass INT32_MAX, which
        // is refused here before the cast.
        return *p == '\0' && count <= INT32_MAX ? (int32_t)count : -1;
    }
}

int machine_numa_node_name(const char* name) {
    if (strncmp(name, "node", 4) != 0) return 0;
    const char* digits = name + 4;
    // "node0" passes and "node01" does not; a bare "node" fails because its terminator is not a
    // digit.
    if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits[1] != '\0')) return 0;
    int n = 0;
    for (; digits[n] != '\0'; ++n)
        if (n >= 9 || digits[n] < '0' || digits[n] > '9') return 0;
    return 1;
}

int machine_mitigation_name_valid(const char* name) {
    int n = 0;
    for (; name[n] != '\0'; ++n) {
        const char c = name[n];
        // Tested before the character is accepted: 40 characters pass and a 41st fails, so a valid
        // name fits MitigationReading's name with its terminator.
        if (n >= machine_mitigation_name_max) return 0;
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return 0;
    }
    return n > 0;
}

int machine_mitigation_text(const char* text, char* out, int out_size) {
    out[0] = '\0';
    size_t end = strlen(text);
    while (end > 0 && blank(text[end - 1])) --end;
    if (end == 0) return 0;
    // The whole trimmed text is checked before the cut, so a bad byte beyond the part kept still
    // rejects it.
    for (size_t i = 0; i < end; ++i)
        if ((unsigned char)text[i] < 0x20 || (unsigned char)text[i] > 0x7e) return 0;
    // Only the exact text is dropped; one that goes on after these words is kept.
    if (end == 12 && memcmp(text, "Not affected", 12) == 0) return 0;
    size_t keep = end < (size_t)machine_mitigation_text_max ? end : machine_mitigation_text_max;
    if (keep > (size_t)out_size - 1) keep = (size_t)out_size - 1;
    // A text cut in the middle of its words keeps no blank at its end.
    while (keep > 0 && text[keep - 1] == ' ') --keep;
    memcpy(out, text, keep);
    out[keep] = '\0';
    return keep > 0;
}

void machine_add_mitigation(MachineContext* context, const char* name, const char* text) {
    int at = 0;
    while (at < context->mitigation_count && strcmp(context->mitigations[at].name, name) < 0) ++at;
    // A name already listed keeps its first text.
    if (at < context->mitigation_count && strcmp(context->mitigations[at].name, name) == 0) return;
    // The list is full and the name sorts after every entry, so it is the one left out.
    if (at >= machine_mitigations_max) return;
    // The slot the shift fills: the first free one, or the last one when the list is full, whose
    // entry is then overwritten.
    int last = context->mitigation_count < machine_mitigations_max ? context->mitigation_count
                                                                   : machine_mitigations_max - 1;
    // Runs from the end down so that each entry is copied before its slot is overwritten.
    for (int i = last; i > at; --i) context->mitigations[i] = context->mitigations[i - 1];
    MitigationReading& entry = context->mitigations[at];
    snprintf(entry.name, sizeof(entry.name), "%s", name);
    snprintf(entry.text, sizeof(entry.text), "%s", text);
    if (context->mitigation_count < machine_mitigations_max) context->mitigation_count += 1;
}

int32_t machine_last_level_caches(const MachineReading& machine) {
    int best = -1;
    for (int c = 0; c < machine.cache_count && c < machine_max_caches; ++c) {
        const CacheReading& cache = machine.caches[c];
        // A higher level always wins; at the same level a later "Unified" entry replaces the
        // choice, whichever type was listed first.
        if (best < 0 || cache.level > machine.caches[best].level ||
            (cache.level == machine.caches[best].level && strcmp(cache.type, "Unified") == 0))
            best = c;
    }
    // When the chosen cache has no known instances the answer is 0, with no fall back to a lower
    // level.
    return best >= 0 && machine.caches[best].instances > 0 ? machine.caches[best].instances : 0;
}

#include "memory_test/command_line.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "memory_test/engine.h"
#include "memory_test/results_log.h"
#include "support/number_text.h"
#include "support/system_info.h"

namespace {

// RAM thresholds (KB) and the number of sizes above each: the largest size
// stays about a quarter of the RAM.
struct RamStepRecord {
    int32_t ram_kb_above;
    int32_t size_count;
};
const RamStepRecord ram_steps[] = {
    {14000, 11},  {30000, 12},   {60000, 13},   {120000, 14},  {250000, 15},
    {500000, 16}, {1000000, 17}, {2000000, 18}, {4000000, 19},
};

const double default_min_seconds = 0.1;

int is_delimiter(char c) { return c == ' ' || c == ','; }

// A value token read as "%d" reads it, held at the ends of the 32-bit range;
// a token without a number leaves *value as it was (an earlier KB or msecs
// value stands).
void read_value(const char* token, int32_t* value) {
    int64_t read = 0;
    if (read_decimal(token, &read)) *value = held_to_int32(read);
}

}  // namespace

int32_t sizes_for_ram_kb(int32_t ram_kb) {
    int32_t n = 10;
    for (const RamStepRecord& step : ram_steps)
        if (ram_kb > step.ram_kb_above) n = step.size_count;
    return n;
}

int32_t sizes_for_kb_limit(int32_t kb_limit) {
    int32_t n = 1;
    for (int k = 0; k <= 17; ++k)
        if ((int64_t)kb_limit >= ((int64_t)8 << k)) ++n;
    return n;
}

int32_t max_kb_for_sizes(int32_t size_count) {
    int32_t elements = 250 << (size_count - 1);
    return elements * 16 / 1000;
}

void apply_command_line(const char* command_line, int32_t ram_kb, RunSettingsRecord* settings) {
    if (command_line == nullptr) command_line = "";
    settings->min_seconds = default_min_seconds;
    settings->ram_kb = ram_kb;

    // Upper-cased copy, cut at the field's size.
    char* text = settings->command_text;
    int length = 0;
    for (; command_line[length] != 0 && length < command_text_size - 1; ++length) {
        char c = command_line[length];
        text[length] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    text[length] = 0;

    settings->size_count = sizes_for_ram_kb(ram_kb);

    // Tokens at blanks and commas, at most five, each cut to 255 characters.
    char tokens[max_tokens][token_size];
    int token_count = 0;
    const char* p = text;
    while (token_count < max_tokens) {
        while (*p != 0 && is_delimiter(*p)) ++p;
        if (*p == 0) break;
        int n = 0;
        while (*p != 0 && !is_delimiter(*p)) {
            if (n < token_size - 1) tokens[token_count][n++] = *p;
            ++p;
        }
        tokens[token_count][n] = 0;
        ++token_count;
    }

    // Joined with one blank after each token, cut to 255 characters.
    char joined[joined_size];
    int used = 0;
    joined[0] = 0;
    for (int i = 0; i < token_count; ++i) {
        for (const char* q = tokens[i]; *q != 0 && used < joined_size - 1; ++q) joined[used++] = *q;
        if (used < joined_size - 1) joined[used++] = ' ';
        joined[used] = 0;
    }
    if (token_count == 0)
        snprintf(settings->command_text, command_text_size, "None");
    else
        snprintf(settings->command_text, command_text_size, "%s", joined);

    settings->batch = 0;
    int32_t kb_limit = 0;
    int32_t milliseconds = 0;
    for (int i = 0; i < token_count; ++i) {
        char first = tokens[i][0];
        int has_next = i + 1 < token_count;
        if (first == 'A') settings->batch = 1;
        if (first == 'K' && has_next) read_value(tokens[i + 1], &kb_limit);
        if (first == 'M' && has_next) read_value(tokens[i + 1], &milliseconds);
    }
    settings->kb_limit = kb_limit > 0 ? kb_limit : 0;
    if (kb_limit > 0) settings->size_count = sizes_for_kb_limit(kb_limit);
    // More than a minute per test is taken as a minute, as Loops takes its
    // seconds: 2^31 ms would be 24 days a test.
    if (milliseconds > max_test_milliseconds) milliseconds = max_test_milliseconds;
    if (milliseconds > 0) settings->min_seconds = (double)milliseconds / 1000.0;
    settings->max_kb = max_kb_for_sizes(settings->size_count);
}

int format_unknown_ram_note(const RunSettingsRecord& settings, char* out, int out_size) {
    out[0] = 0;
    if (settings.ram_kb > 0 || settings.kb_limit > 0) return 0;
    snprintf(out, (size_t)out_size,
             "The RAM size could not be read: testing up to %d KB (KB nn sets the limit)\n",
             settings.max_kb);
    return 1;
}

void derive_run_settings(const char* command_line) {
    collect_system_info();
    build_size_table();
    // Held at the 32-bit end beyond 2 TB of RAM, which only means "19 sizes".
    int64_t ram_kb = (int64_t)SystemInfo.ram_mb * 1024;
    apply_command_line(command_line, held_to_int32(ram_kb), &RunSettings);
    char note[160];
    if (format_unknown_ram_note(RunSettings, note, (int)sizeof(note))) {
        fputs(note, stdout);
        fflush(stdout);
    }
}

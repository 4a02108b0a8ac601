// The run record: one JSON object per run, appended as one line to
// results.jsonl beside the program's text log. It keeps what the text block
// keeps (every figure with its unit and meaning) and what shaped the figures
// (machine, load, build, threads), so runs can be compared by a program.
//
// A program names itself once (run_record_set_program), opens the record
// file when it opens its log (run_record_begin), hands over its settings and
// figures, and writes the record when its log is closed (run_record_end).
// The interface takes plain values only; the JSON library stays inside.
#pragma once
#include <cstdint>

extern const char run_record_file_name[];  // "results.jsonl"
const int run_record_schema_version = 1;

enum RunOutcome { RUN_COMPLETED = 0, RUN_CANCELLED = 1, RUN_FAILED = 2 };

// The program's name as the record carries it ("Loops", "RamXferOMP") and
// its command line. The OpenMP team, when the program chose one, comes from
// OpenMpTeam (support/openmp_team.h).
void run_record_set_program(const char* program, int argc, const char* const* argv);

// The options the program's measured kernel files get on top of the flags
// every benchmark file gets ("-O3"), recorded as build.kernel_flags from then
// on; nullptr or "" leaves the field out. The text must outlive the records.
void run_record_set_kernel_flags(const char* flags);

// At the start of a run, right after the text log `log_name` was opened:
// takes the start time and load, opens results.jsonl for appending by the
// logs' rule (no planted link, only a regular file: file_open_append).
// Returns 1, or 0 (errno set) when the file cannot be opened: the program
// then ends the run as when its log cannot be opened, with
// run_record_open_message.
int run_record_begin(const char* log_name);
// " Cannot open run record file results.jsonl" (no newline).
extern const char run_record_open_message[];

// The series of repeated runs this run belongs to and its place in it, as
// scripts/run hands them over in SUITE_SERIES and SUITE_REPETITION: read when
// a run begins, recorded as "series" and "repetition". The texts come from
// whoever started the program, so they are checked: a series of 1 to 64 of
// A-Z a-z 0-9 . _ : - and a repetition written as a decimal from 1 to 100000
// without leading zeros. An unset variable is recorded as null; one that is
// set but fails its check is recorded as null too, with one warning line on
// standard error naming the variable (its text is not echoed).
extern const char run_record_series_variable[];      // "SUITE_SERIES"
extern const char run_record_repetition_variable[];  // "SUITE_REPETITION"
const int run_record_series_max = 64;
const int64_t run_record_repetition_max = 100000;

// Settings the run resolved to.
void run_record_setting_int(const char* name, int64_t value);
void run_record_setting_number(const char* name, double value);
void run_record_setting_text(const char* name, const char* value);

// Figures: tables of rows. run_record_unit names the unit of one column of a
// table ("MB/s", "s"); each row starts with run_record_row and gets its
// values in order. A number that is not finite (a rate over a time that
// read zero, support/rate.h) is recorded as null: not measured.
void run_record_unit(const char* table, const char* column, const char* unit);
void run_record_row(const char* table);
void run_record_value_int(const char* column, int64_t value);
void run_record_value_number(const char* column, double value);
void run_record_value_text(const char* column, const char* value);
void run_record_value_flag(const char* column, int value);

// Ends the run: the verdict, how it ended and whether its text log was
// written completely; writes the record as one line, on a line of its own
// after a record cut short, under the file's lock, and closes the file.
// Returns 1 when the whole line reached the file, 0 otherwise. Does nothing
// and returns 1 when no run was begun.
int run_record_end(const char* verdict, RunOutcome outcome, int log_complete);
// " Error writing run record file results.jsonl - the record is incomplete"
// (no newline).
extern const char run_record_write_message[];

// The record as text (one line, no newline) for the run in progress, for
// tests; "" when no run was begun.
const char* run_record_text_for_test();
// Records `place` instead of reading where the run is, until called with
// nullptr; for tests.
struct RunPlace;
void run_record_set_place_for_test(const RunPlace* place);
// Reads the machine's context (platform/machine_context.h) below `root`
// instead of the running system's files, until called with nullptr; for
// tests.
void run_record_set_machine_root_for_test(const char* root);

// Pure helpers, exposed for tests.
// ISO 8601 local time with its offset, "2026-12-24T15:04:05+01:00", from
// seconds since the epoch and the offset east of UTC in seconds.
void run_record_iso_time(int64_t epoch_seconds, int64_t offset_seconds, char* out, int out_size);
// CPUID leaf 1 EAX to the displayed family, model and stepping.
void run_record_cpuid_signature(uint32_t eax, int32_t* family, int32_t* model, int32_t* stepping);
// The MHz in a processor-name line ("... Measured 2995 MHz"), 0 when none.
int64_t run_record_mhz_from_line(const char* line);
// 1 when `text` is a series id by the rule above, 0 otherwise.
int run_record_series_valid(const char* text);
// The repetition `text` states, or 0 when it is none by the rule above.
int64_t run_record_repetition_value(const char* text);

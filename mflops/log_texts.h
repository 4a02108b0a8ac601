// The fixed texts of CPULog.txt and OpenMPLog.txt and of the MFLOPS run
// record, shared by the three builds that write them and by suite-report,
// which reads them back: a text changed here changes on both sides.
// Constants and tables only, so that the report can include this without
// the benchmark's libraries.
#pragma once

// Each build's block title (before the date) and log.
const char mflops_sse32_title[] = "32 Bit SSE MFLOPS Benchmark";
const char mflops_omp32_title[] = "32 Bit OpenMP MFLOPS Benchmark 1";
const char mflops_omp64_title[] = "64 Bit OpenMP MFLOPS Benchmark 1";
const char mflops_sse32_log_name[] = "CPULog.txt";
const char mflops_omp_log_name[] = "OpenMPLog.txt";

// The A option's line ("%d").
const char mflops_affinity_line[] = "Single CPU Affinity %d";
// The two heading lines of the test table, after two blanks.
const char mflops_heading_top[] =
    "Test             4 Byte  Ops/   Repeat    Seconds   MFLOPS       First   All";
const char mflops_heading_bottom[] =
    "                  Words  Word   Passes                         Results  Same";
// The row label: 14 characters with the trailing space, printed with "%15s".
const char mflops_test_label[] = "Data in & out ";
// The log's end of a row whose words were not all the same.
const char mflops_see_later[] = "See later   No";
// What a row says instead of its figures when its test could not run.
const char mflops_not_run[] = "Not run - ";
// The headings the log's copy of the system lines has in place of the
// first and fifth line.
const char mflops_hardware_heading[] = "Hardware  Information";
const char mflops_windows_heading[] = "Windows  Information";
// The error line, also the record's verdict, when some first result was
// still the start value.
const char mflops_no_calc_text[] =
    "ERROR - At least one first result of 0.999999 - no calculations?";
// The heading of the words that differed from their test's first word.
const char mflops_unexpected_heading[] = "First Unexpected Results";

// The record's verdicts otherwise: words that differed ("%d"), or none.
const char mflops_unexpected_verdict[] = "%d unexpected results";
const char mflops_all_same_verdict[] = "All results the same";

// The units of the record's test table; the log's rows carry the first six.
const char* const mflops_test_units[][2] = {
    {"words", "4-byte words"}, {"ops_per_word", "operations"},
    {"passes", "count"},       {"seconds", "s"},
    {"mflops", "MFLOPS"},      {"first_result", "value"},
    {"all_same", "flag"},      {"ran", "flag"}};
const int mflops_log_test_units = 6;

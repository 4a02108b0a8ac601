// The fixed texts of XferMBPS.txt and of the memory test's run record,
// shared by the two builds that write them and by suite-report, which reads
// them back: a text changed here changes on both sides. Constants and tables
// only, so that the report can include this without the test's libraries.
#pragma once

// The file every run appends its block to, in the working directory.
const char result_log_name[] = "XferMBPS.txt";

// The block's title, with the build's version text ("%s"), and the two
// version texts.
const char memory_log_title[] = "      Memory Reading Speed Test %s by Tarnwick";
const char memory_version_text[] = "Version 4.0";
const char memory_omp_version_text[] = "OpenMP Version 4.0";
// The settings line: the minimum seconds per test ("%10.3f") and the start
// time ("%s").
const char memory_start_line[] = " %10.3f seconds per test, Start %s";
// The three heading lines of the results table.
const char memory_heading_operations[] =
    "  Memory    x[m]=x[m]+s*y[m] Int+  x[m]=x[m]+y[m]         x[m]=y[m]";
const char memory_heading_types[] =
    "  KBytes    Dble   Sngl   Int    Dble   Sngl   Int    Dble   Sngl   Int";
const char memory_heading_units[] =
    "   Used     MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S   MB/S";
// The end trailer's words before the end time, and the verdicts of a run
// that ended, was cancelled, or got no arrays (also the log's line).
const char memory_end_text[] = "End of test";
const char memory_cancelled_text[] = "Cancelled";
const char memory_allocation_failure_text[] = "Cannot allocate memory";

// The record's names of the element types and operations, by the index the
// tests use (memory_test/state.h).
const char* const memory_type_names[3] = {"Dble", "Sngl", "Int"};
const char* const memory_operation_names[3] = {"scaled_add", "add", "copy"};

// The units of the record's transfer table; the log's rows carry the first
// four.
const char* const memory_transfer_units[][2] = {
    {"kb_used", "KB (1000 bytes), both arrays"},
    {"operation", "scaled_add x[m]=x[m]+s*y[m] (Int: +s+), add x[m]=x[m]+y[m], copy x[m]=y[m]"},
    {"type", "Dble, Sngl, Int"},
    {"mbps", "MB/s (10^6 bytes)"},
    {"passes", "count"},
    {"seconds", "s"}};
const int memory_log_transfer_units = 4;

// The fixed texts of LLloops.txt and of the Livermore run record, shared by
// the programs that write them and by suite-report, which reads them back:
// a text changed here changes on both sides. Constants and tables only, so
// that the report can include this without the benchmark's libraries.
#pragma once

// The three data-size parts of 24 kernels each.
const int part_count = 3;
const int kernel_count = 24;

// The log every run appends its block to, in the working directory.
const char loops_log_name[] = "LLloops.txt";

// The block titles of the two builds, before the date.
const char loops_title[] = "Livermore Loops Benchmark";
const char loops_omp_title[] = "Livermore Loops OpenMP Benchmark";

// The log's tables: part 1's rates ("%d" kernels, in two rows of half as
// many), then the overall ratings under their heading and columns.
const char loops_rates_heading[] = "MFLOPS for %d loops";
const char loops_overall_heading[] = "Overall Ratings";
const char loops_overall_columns[] = "Maximum Average Geomean Harmean Minimum";

// The verdicts as the log states them (after one blank) and the record keeps
// them.
const char loops_as_expected_text[] = "Numeric results were as expected";
const char loops_consistent_text[] = "Numeric results were consistent with first";
// The record's verdict of a reliability run with differences; the log has
// only its ERRORS heading line.
const char loops_errors_verdict[] = "ERRORS";
// The record's verdict of a normal run with N checksums off the tables
// ("%d"); the log lists them in Section lines.
const char loops_non_standard_verdict[] = "%d Non-standard results";
// The first of the reliability run's error lines.
const char loops_errors_heading[] = "ERRORS - maximum of 5 reported per loop";
// The refusals of a processor without the instruction set the build needs.
const char loops_no_sse_text[] = "Cannot run SSE Instructions Not Available";
const char loops_no_sse2_text[] = "Cannot run SSE2 Instructions Not Available";
// A reliability run's line at the start of each part: the part, the part
// count and the time.
const char loops_part_start_line[] = "Part %d of %d start at %s";
// A reliability run's settings line: "%3.0f" seconds, kernel and part counts.
const char loops_reliability_line[] = "Reliability test %3.0f seconds each loop x %d x %d";

// The units of the record's kernel table; the log's MFLOPS rows carry part,
// kernel and mflops.
const char* const loops_kernel_units[][2] = {{"part", "1 to 3"},
                                             {"kernel", "1 to 24"},
                                             {"passes", "count"},
                                             {"flops", "operations"},
                                             {"seconds", "s"},
                                             {"mflops", "MFLOPS"},
                                             {"span", "iterations"},
                                             {"checksum", "%22.15e text"},
                                             {"accuracy_digits", "digits"},
                                             {"agrees", "flag"},
                                             {"overhead_subtracted", "flag"}};

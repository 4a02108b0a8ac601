/*
 * Builds two console texts from their arguments: the help text, joined from fixed blocks with the
 * program name and the OpenMP wording put in, and the single line that sums up a run. The verdict
 * depends on different counters in the two modes, so a caller has to pass the ones that belong to
 * its mode.
 */
#include "livermore/usage.h"

#include <stdio.h>

#include "support/program_info.h"

// `program` must not be null, because it is copied into a std::string.
std::string loops_usage_text(const char* program, int openmp) {
    const std::string p = program;
    std::string text;
    text += "Usage: " + p + "                  default run\n";
    text += "       " + p + " WORD SECONDS     reliability run\n";
    text += usage_info_line(p);
    if (openmp)
        text +=
            "Runs the 24 Livermore loops kernels as OpenMP parallel loops (all threads\n"
            "together, every fork and join timed)";
    else
        text += "Runs the 24 Livermore loops kernels on one thread";
    // Continues the sentence that both branches above leave open, which is why they end without a
    // newline. The 72 in this text is 3 sizes x 24 kernels, so SECONDS = 10 means about 720
    // seconds.
    text +=
        " in double precision at\n"
        "three data sizes, and reports MFLOPS per kernel, five summary ratings per size\n"
        "and overall, and a checksum per kernel verified against built-in tables.\n\n"
        "  (no arguments)  about 1 second per kernel and size: 60 to 80 seconds on an\n"
        "                  idle machine\n"
        "  WORD SECONDS    SECONDS (1 to 60; more is taken as 60) per kernel and size,\n"
        "                  every pass checked; about 72 x SECONDS seconds. WORD is\n"
        "                  ignored. A value below 1, a word or a single argument gives\n"
        "                  the default run.\n\n"
        "Output: one line per kernel and size. MFLOPS = millions of floating-point\n"
        "operations per second (the kernel's counted operations / Secs.); Checksums =\n"
        "a weighted sum of the kernel's results; OK = the significant digits in which\n"
        "it agrees with the built-in reference (16 exact, 0 opposite sign). Each size\n"
        "and the overall ratings (the middle size weighted twice) give the maximum,\n"
        "average, geometric mean, harmonic mean and minimum of the rates.\n\n";
    text += usage_log_lines("LLloops.txt");
    text +=
        "Exit status: 0 on every path, also when LLloops.txt cannot be opened.\n"
        "A key wait (after errors) happens only when standard input is a terminal.\n";
    if (openmp) text += std::string("\nEnvironment:\n") + usage_openmp_variables;
    return text;
}

// Reliability mode ignores `differences`; a normal run looks at nothing else.
std::string loops_verdict_text(int reliability_mode, int differences, int error_count,
                               int non_standard_seen) {
    char text[96];
    if (reliability_mode) {
        // Errors outrank a non-standard first pass: when both occurred, the ERRORS line is
        // returned. The next line is reached only when later passes reproduced the first.
        if (error_count != 0) return " ERRORS have occurred - see log file\n";
        if (non_standard_seen) return " Numeric results were consistent with first\n";
        return " Numeric results were as expected\n";
    }
    if (differences == 0) return " Numeric results were as expected\n";
    // A count of 1 gives "1 non-standard result", 3 gives "3 non-standard results". Even the
    // longest int fits easily in the 96 bytes.
    snprintf(text, sizeof(text), " %d non-standard result%s - see log file\n", differences,
             differences == 1 ? "" : "s");
    return text;
}

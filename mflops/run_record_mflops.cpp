/*
 * Passes a run to the run record in three stages: settings and units first, then a row for each
 * test, then the unexpected words with the verdict. No handle links the stages, so the caller's
 * order of calls is what puts the rows in place.
 */
#include "mflops/run_record_mflops.h"

#include <cstdio>

#include "mflops/log_texts.h"
#include "support/run_record.h"

// The options the measured kernel files are built with, from their
// CMakeLists.txt.
#ifndef MFLOPS_KERNEL_FLAGS
#define MFLOPS_KERNEL_FLAGS ""
#endif

void mflops_record_start(const MflopsRunRecord& run) {
    run_record_setting_int("start_words", run.start_words);
    run_record_setting_int("start_passes", run.start_passes);
    run_record_setting_int("affinity", run.affinity);
    // Units and values are paired by column name alone, so these names must match those
    // mflops_record_test writes.
    for (const auto& unit : mflops_test_units) run_record_unit("tests", unit[0], unit[1]);
}

void mflops_record_test(int ran, int64_t words, int32_t ops_per_word, int32_t passes,
                        double seconds, double mflops, int passed, float first) {
    run_record_row("tests");
    run_record_value_int("words", words);
    run_record_value_int("ops_per_word", ops_per_word);
    run_record_value_int("passes", passes);
    run_record_value_flag("ran", ran);
    // The ran flag is already in the row, which marks it as skipped; the remaining arguments are
    // not read.
    if (!ran) return;
    run_record_value_number("seconds", seconds);
    run_record_value_number("mflops", mflops);
    run_record_value_number("first_result", first);
    run_record_value_flag("all_same", passed);
}

// An unchanged first result outranks differing words, which then show up only as rows of the
// unexpected table.
std::string mflops_verdict(const MflopsRunRecord& run) {
    if (run.no_calc_seen) return mflops_no_calc_text;
    if (run.unexpected_count > 0) {
        char text[64];
        snprintf(text, sizeof(text), mflops_unexpected_verdict, run.unexpected_count);
        return text;
    }
    return mflops_all_same_verdict;
}

int mflops_record_end(const MflopsRunRecord& run, int log_complete) {
    for (int32_t i = 0; i < run.unexpected_count && i < mflops_unexpected_max; ++i) {
        const UnexpectedResult& r = run.unexpected[i];
        run_record_row("unexpected");
        run_record_value_int("words", r.words);
        run_record_value_int("ops_per_word", r.ops_per_word);
        run_record_value_int("passes", r.passes);
        run_record_value_int("word_index", r.word_index);
        run_record_value_number("value", r.value);
        run_record_value_number("expected", r.expected);
    }
    run_record_set_kernel_flags(MFLOPS_KERNEL_FLAGS);
    const std::string verdict = mflops_verdict(run);
    // The run counts as completed whatever the verdict says; failed checks show in the verdict
    // text, not in this state.
    return run_record_end(verdict.c_str(), RUN_COMPLETED, log_complete);
}

/*
 * Copies a finished run from RunState into the run record through a sequence of run_record_ calls.
 * Order matters: the values handed over after a run_record_row call are those of that row. The two
 * settings go first, then units and result rows unless the run was refused, and the flags and
 * verdict close the record. The ratings are computed again here from the stored rates and spans.
 */
#include "livermore/run_record_loops.h"

#include <stdio.h>
#include <string.h>

#include "livermore/log_texts.h"
#include "livermore/report.h"
#include "livermore/run_state.h"
#include "livermore/verification.h"

// The options the measured kernel files are built with, from their
// CMakeLists.txt.
#ifndef LOOPS_KERNEL_FLAGS
#define LOOPS_KERNEL_FLAGS ""
#endif

namespace {

// The column names match those in record_units, so a column renamed or added here needs the same
// change there.
void record_ratings(const char* scope, const Ratings& r) {
    run_record_row("ratings");
    run_record_value_text("scope", scope);
    run_record_value_number("maximum", r.maximum);
    run_record_value_number("average", r.average);
    run_record_value_number("geometric", r.geometric);
    run_record_value_number("harmonic", r.harmonic);
    run_record_value_number("minimum", r.minimum);
    run_record_value_int("do_span", r.do_span);
}

void record_units() {
    for (const auto& unit : loops_kernel_units) run_record_unit("kernels", unit[0], unit[1]);
    static const char* const rating_columns[] = {"maximum", "average", "geometric", "harmonic",
                                                 "minimum"};
    // The weights are literal text here, while the overall row is computed with overall_weights;
    // change both together.
    run_record_unit("ratings", "scope", "part 1 to 3 or overall (weights 1, 2, 1)");
    for (const char* column : rating_columns) run_record_unit("ratings", column, "MFLOPS");
    run_record_unit("ratings", "do_span", "iterations");
}

}  // namespace

bool record_loops_run(const LoopsOutcome& outcome, const char* refusal, bool log_complete) {
    const RunStateRecord& S = RunState;
    run_record_setting_number("run_seconds", S.run_seconds);
    run_record_setting_int("reliability_mode", S.reliability_mode);
    // A refused run has no results to report, so its record holds just the settings, the flags and
    // the verdict.
    if (refusal == nullptr) {
        record_units();
        for (int p = 0; p < part_count; ++p) {
            for (int k = 1; k <= kernel_count; ++k) {
                run_record_row("kernels");
                // Parts are written from 1 but indexed from 0: p = 1 with k = 22 becomes part 2,
                // kernel 22, and checksum_agrees still takes p.
                run_record_value_int("part", p + 1);
                run_record_value_int("kernel", k);
                run_record_value_int("passes", S.passes[p][k]);
                run_record_value_number("flops", S.flops[p][k]);
                run_record_value_number("seconds", S.seconds[p][k]);
                run_record_value_number("mflops", S.mflops[p][k]);
                run_record_value_int("span", S.span_used[p][k]);
                run_record_value_text("checksum", checksum_text(S.checksum[p][k]).c_str());
                run_record_value_int("accuracy_digits", S.accuracy_digits[p][k]);
                // Judged from the checksum left in RunState, so a reliability run's differences in
                // earlier passes show in the verdict's inputs, not here.
                run_record_value_flag("agrees", checksum_agrees(S.checksum[p][k], p, k));
                run_record_value_flag("overhead_subtracted", S.overhead_subtracted[p][k]);
            }
        }
        static const char* const scopes[] = {"part 1", "part 2", "part 3"};
        for (int p = 0; p < part_count; ++p)
            record_ratings(scopes[p], part_ratings(S.mflops[p], S.span_used[p]));
        record_ratings("overall", overall_ratings(S.mflops, S.span_used, overall_weights));
    }
    run_record_set_kernel_flags(LOOPS_KERNEL_FLAGS);
    // Held in a named string so that the pointer from c_str() stays valid during the call below.
    const std::string verdict = loops_record_verdict(outcome, refusal);
    // Differing checksums still count as RUN_COMPLETED; only a refusal gives RUN_FAILED.
    return run_record_end(verdict.c_str(), refusal != nullptr ? RUN_FAILED : RUN_COMPLETED,
                          log_complete) != 0;
}

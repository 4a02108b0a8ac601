/*
 * Reduces the counts of a finished run to one LoopsOutcome and words that outcome for the console,
 * the log and the run record. loops_outcome alone weighs the counts; the three text functions just
 * switch on its kind, so their verdicts cannot contradict each other.
 */
#include "livermore/outcome.h"

#include <stdio.h>

#include "livermore/log_texts.h"

LoopsOutcome loops_outcome(bool reliability_mode, int differences, int error_count,
                           bool non_standard_seen) {
    if (reliability_mode) {
        if (error_count != 0) return {loops_outcome_errors, 0};
        if (non_standard_seen) return {loops_outcome_consistent, 0};
        return {loops_outcome_as_expected, 0};
    }
    // A normal run is judged by differences alone; the other two counts have no effect here. Three
    // differences give the non-standard kind with 3 kept for the texts.
    if (differences != 0) return {loops_outcome_non_standard, differences};
    return {loops_outcome_as_expected, 0};
}

std::string loops_console_verdict(const LoopsOutcome& outcome) {
    switch (outcome.kind) {
    case loops_outcome_as_expected: return std::string(" ") + loops_as_expected_text + "\n";
    case loops_outcome_consistent: return std::string(" ") + loops_consistent_text + "\n";
    case loops_outcome_errors: return " ERRORS have occurred - see log file\n";
    case loops_outcome_non_standard: break;
    }
    char text[96];
    // One difference prints "1 non-standard result", none of the other counts drop the "s".
    snprintf(text, sizeof(text), " %d non-standard result%s - see log file\n", outcome.differences,
             outcome.differences == 1 ? "" : "s");
    return text;
}

std::string loops_log_verdict(const LoopsOutcome& outcome) {
    switch (outcome.kind) {
    case loops_outcome_as_expected: return std::string(" ") + loops_as_expected_text + "\n\n";
    case loops_outcome_consistent: return std::string("\n ") + loops_consistent_text + "\n\n";
    case loops_outcome_errors:
    case loops_outcome_non_standard: break;
    }
    // The ERRORS heading or the Section lines above stand for the verdict.
    return "\n";
}

std::string loops_record_verdict(const LoopsOutcome& outcome, const char* refusal) {
    if (refusal != nullptr) {
        // A refusal outranks the outcome, whose kind is then not looked at. It must hold at least
        // one character, because the first is skipped unchecked.
        std::string text = refusal + 1;  // without the leading blank
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    switch (outcome.kind) {
    case loops_outcome_as_expected: return loops_as_expected_text;
    case loops_outcome_consistent: return loops_consistent_text;
    case loops_outcome_errors: return loops_errors_verdict;
    case loops_outcome_non_standard: break;
    }
    char text[64];
    snprintf(text, sizeof(text), loops_non_standard_verdict, outcome.differences);
    return text;
}

#include "livermore/verification.h"

#include <stdio.h>

#include "livermore/e_format.h"
#include "livermore/run_state.h"
#include "support/key_prompt.h"

// Each decimal form converts to exactly the stored double.
// Laid out by hand: four to a row, part by part.
// clang-format off
const double expected_checksum[part_count][kernel_slots] = {
    {0.0,  // part 1
     51146.52693224671, 1539.721811668385, 10.00742883066364, 0.5999250595473891,
     4548.871642387267, 4375.116344729986, 61042.51075174761, 150126.8005625795,
     118944.3609974981, 73103.69784325296, 33429109.72650109, 2.907141294167248e-05,
     120253396184.2805, 3165553044.000335, 39438.16690352044, 565076.0,
     1114.641772902486, 101572.7037502299, 542.1816960147207, 30406443.39351239,
     159730828.07102, 293.8604376566698, 35499.00501563623, 500.0,
    },
    {0.0,  // part 2
     525.3344778937972, 1539.721811668385, 1.009741436578952, 0.5999250595473891,
     45.89031939600982, 86.3167564533321, 634.5586315784055, 150126.8005625795,
     118944.3609974981, 73103.69784325296, 34335.60407475758, 7.127569130821465e-06,
     98163878109.44356, 30399834.65145392, 39438.16690352044, 648041.0,
     1114.641772902486, 101572.7037502299, 542.1816960147207, 31262.05178815431,
     78245248.77232093, 293.8604376566698, 35499.00501563623, 50.0,
    },
    {0.0,  // part 3
     38.55104502494961, 39.5329698690306, 0.2699309089320672, 0.5999250595473891,
     3.182615248447483, 1.120309393467088, 28.45720217644024, 2960.543667875005,
     2623.968460874251, 1651.291227698265, 655.116133584577, 1.943435981130448e-06,
     38471241999.49431, 2923540.598672009, 1108.997288134785, 515216.0,
     29.47368618589361, 970.0646212337041, 12.68230698051004, 598.7713249475302,
     50099456.71204667, 6.109968728263972, 485.034060274997, 13.0,
    },
};
// clang-format on

// clang-format off
const double reference_table[part_count][kernel_slots] = {
    {0.0,  // part 1
     51146.52693224671, 1539.721811668385, 10.00742883066363, 0.5999250595473891,
     4548.871642387267, 4375.116344729986, 61042.51075174761, 150126.8005625798,
     118944.3609974981, 73103.69784325296, 33429109.72650109, 2.907141294167248e-05,
     120253396184.2803, 3165553044.000334, 39438.16690352042, 565076.0,
     1114.641772902486, 101572.70375023, 542.1816960147207, 30406443.39351239,
     159730828.0710199, 293.8604376566697, 35499.00501563623, 500.0,
    },
    {0.0,  // part 2
     525.3344778937972, 1539.721811668385, 1.009741436578952, 0.5999250595473891,
     45.89031939600982, 86.3167564533321, 634.5586315784055, 150126.8005625798,
     118944.3609974981, 73103.69784325296, 34335.60407475758, 7.127569130821465e-06,
     98163878109.44345, 30399834.65145393, 39438.16690352042, 648041.0,
     1114.641772902486, 101572.70375023, 542.1816960147207, 31262.05178815431,
     78245248.77232093, 293.8604376566697, 35499.00501563623, 50.0,
    },
    {0.0,  // part 3
     38.55104502494961, 39.53296986903059, 0.2699309089320672, 0.5999250595473891,
     3.182615248447483, 1.120309393467088, 28.45720217644024, 2960.543667875003,
     2623.96846087425, 1651.291227698265, 655.116133584577, 1.943435981130448e-06,
     38471241999.49426, 2923540.598672011, 1108.997288134785, 515216.0,
     29.4736861858936, 970.064621233704, 12.68230698051003, 598.7713249475302,
     50099456.71204667, 6.109968728263972, 485.034060274997, 13.0,
    },
};
// clang-format on

std::string checksum_text(double value) { return e_text(value, 22, 15); }

// Checksums are compared as their 16-digit texts, never as numbers, so a
// difference beyond the 16th significant digit is not an error.
//
// A checksum also agrees when it matches the reference table's text. Seven
// expected values cannot be reproduced by a correctly rounding C library:
// five were printed by a library that rounded "%22.15e" twice (to 17 digits,
// then half up to 16), and two (kernel 22 in the first two parts) come from an exp
// one unit in the last place off. The reference table holds the correctly
// rounded texts of all seven. Fifteen other reference entries differ from
// the expected ones in the 16th digit too, but there the expected text is
// what a correct run gives: accepting their reference text as well would let
// a result one digit off pass, so the rule is limited to the seven.
bool reference_text_accepted(int part, int kernel) {
    struct Entry {
        int part, kernel;
    };
    static const Entry seven[] = {
        {0, 3},  {0, 21}, {0, 22},  // part 1
        {1, 22},                    // part 2
        {2, 2},  {2, 9},  {2, 19},  // part 3
    };
    for (const Entry& e : seven)
        if (e.part == part && e.kernel == kernel) return true;
    return false;
}

bool checksum_agrees(double value, int part, int kernel) {
    const std::string text = checksum_text(value);
    return text == checksum_text(expected_checksum[part][kernel]) ||
           (reference_text_accepted(part, kernel) &&
            text == checksum_text(reference_table[part][kernel]));
}

void verify_pass(int kernel) {
    RunStateRecord& S = RunState;
    const int p = S.part;
    FILE* log = S.log_file;
    const std::string got = checksum_text(S.checksum[p][kernel]);
    if (S.pass_count == 1) {
        S.loop_errors = 0;
        const double expected = expected_checksum[p][kernel];
        if (got == checksum_text(expected)) {
            S.first_checksum[p][kernel] = expected;
        } else if (reference_text_accepted(p, kernel) &&
                   got == checksum_text(reference_table[p][kernel])) {
            // Agrees by the reference text; later passes must reproduce it.
            S.first_checksum[p][kernel] = reference_table[p][kernel];
        } else {
            S.first_checksum[p][kernel] = S.checksum[p][kernel];
            S.non_standard_seen = 1;
            fprintf(log,
                    " Section %d Test %2d pass %5d Non-standard result was %s "
                    "expected %s\n",
                    p + 1, kernel, S.pass_count, got.c_str(), checksum_text(expected).c_str());
        }
        return;
    }
    const std::string first = checksum_text(S.first_checksum[p][kernel]);
    if (got == first) return;
    ++S.error_count;
    ++S.loop_errors;
    if (S.error_count == 1) fprintf(log, " %s\n", loops_errors_heading);
    if (S.loop_errors <= 5) {
        fprintf(log, " Section %d Test %2d pass %5d Different result was %s expected %s\n", p + 1,
                kernel, S.pass_count, got.c_str(), first.c_str());
        fflush(log);
    }
}

int count_differences() {
    int differences = 0;
    for (int p = 0; p < part_count; ++p)
        for (int k = 1; k <= kernel_count; ++k)
            if (!checksum_agrees(RunState.checksum[p][k], p, k)) ++differences;
    return differences;
}

void verify_all(const LoopsOutcome& outcome) {
    FILE* log = RunState.log_file;
    for (int p = 0; p < part_count; ++p) {
        for (int k = 1; k <= kernel_count; ++k) {
            const double value = RunState.checksum[p][k];
            if (checksum_agrees(value, p, k)) continue;
            fprintf(log, " Section %d Test %2d Non-standard result was %s expected %s\n", p + 1, k,
                    checksum_text(value).c_str(), checksum_text(expected_checksum[p][k]).c_str());
        }
    }
    fputs(loops_log_verdict(outcome).c_str(), log);
}

void reliability_outcome(const LoopsOutcome& outcome) {
    if (outcome.kind == loops_outcome_errors) {
        printf("\n%s", loops_console_verdict(outcome).c_str());
        prompt_and_wait_key("\n Press any key\n");
    }
    fputs(loops_log_verdict(outcome).c_str(), RunState.log_file);
}

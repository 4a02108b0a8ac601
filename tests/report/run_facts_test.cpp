// What the page says of each run from its record: a quick run told by its
// settings, the OpenMP team and whether it was cut below the allowed
// processors, the load at the start and the warnings, for real shapes of
// records and for records that hold something else.
#include <gtest/gtest.h>

#include <string>

#include "report/model/run_facts.h"

namespace {

// The parser throws on malformed JSON, so a typing slip in a case's record ends the test with an
// error instead of passing for a record that says nothing.
Json parse(const char* text) { return Json::parse(text); }

struct QuickCase {
    const char* what;
    const char* record;
    // What quick_run must return as an int: 1 for a quick run, 0 for any other and for a record it
    // cannot judge.
    int quick;
};

// The cases stand on both sides of a limit without fixing its exact place. For MFLOPS 100 words is
// quick and 1000 is not; for memory 0.001 s is quick and 0.01 s is not. A limit moved between
// these values would still pass.
TEST(RunFacts, QuickRunsByTheirSettings) {
    // For MFLOPS the words decide and the passes do not: 100 words with 100000 passes is quick,
    // 1000 words with 10 passes is not. A text log has no start_words, so the words of its test
    // rows stand in for it. A value of the wrong type, or zero, counts as unknown and gives 0.
    // Loops gives 0 even at run_seconds 0.001, the same time that makes a memory run quick.
    const QuickCase cases[] = {
        {"MFLOPS --quick (W 1 R 1)",
         R"({"program":"MflopsSSE32","settings":{"start_words":1,"start_passes":1}})", 1},
        {"MFLOPS at 100 words, many passes",
         R"({"program":"MflopsOMP64","settings":{"start_words":100,"start_passes":100000}})", 1},
        {"MFLOPS at 1000 words",
         R"({"program":"MflopsOMP32","settings":{"start_words":1000,"start_passes":10}})", 0},
        {"MFLOPS default",
         R"({"program":"MflopsSSE32","settings":{"start_words":100000,"start_passes":2500}})", 0},
        {"MFLOPS text log: its smallest test",
         R"({"program":"MflopsSSE32","settings":{"affinity":-1},"figures":{"tests":{"rows":[
            {"words":10,"passes":1},{"words":1,"passes":1},{"words":100,"passes":1}]}}})",
         1},
        {"MFLOPS text log of a full run",
         R"({"program":"MflopsSSE32","figures":{"tests":{"rows":[{"words":100000}]}}})", 0},
        {"MFLOPS words not a number", R"({"program":"MflopsSSE32","settings":{"start_words":"1"}})",
         0},
        {"MFLOPS words zero or below", R"({"program":"MflopsSSE32","settings":{"start_words":0}})",
         0},
        {"memory --quick (msecs 1)",
         R"({"program":"RamXfer","settings":{"min_seconds":0.001,"max_kb":4}})", 1},
        {"memory at 10 ms",
         R"({"program":"RamXferOMP","settings":{"min_seconds":0.01,"max_kb":4}})", 0},
        {"memory default",
         R"({"program":"RamXfer","settings":{"min_seconds":0.1,"max_kb":1048576}})", 0},
        {"memory without a time", R"({"program":"RamXfer","settings":{}})", 0},
        {"memory time of zero", R"({"program":"RamXfer","settings":{"min_seconds":0}})", 0},
        {"Loops: no shorter run than the default",
         R"({"program":"Loops","settings":{"run_seconds":0.001}})", 0},
        {"another program", R"({"program":"x","settings":{"start_words":1}})", 0},
        {"not an object", R"([1,2])", 0},
    };
    // EXPECT goes on after a failure, so one run of the test names each failing case by its
    // `what`.
    for (const QuickCase& c : cases) EXPECT_EQ(quick_run(parse(c.record)), c.quick) << c.what;
}

// Shared by the team, load and warning tests. `text` is the whole expected string, compared
// exactly, and "" means that the page has nothing to say.
struct TextCase {
    const char* what;
    const char* record;
    const char* text;
};

// The description is built in order: the team size, the number asked if it differs, then in
// brackets how the size compares with available_cpus and the reasons. With 2 of 8 asked on 15
// processors that gives "2 threads of 8 asked", "cut below 15 allowed processors", then who set it
// and what limited it.
TEST(RunFacts, TeamFromTheRecord) {
    // A null openmp means a single-threaded build. Where the key is absent the program name
    // decides: Loops is single-threaded, LoopsOMP gives "" because its team is unknown. A bad
    // team_size (1e300, a text, 2.5) empties the whole description, but a bad available_cpus drops
    // just the comparison and leaves "4 threads". A reason that is not known is still shown, after
    // "chosen by", with its control bytes escaped; the doubled backslashes here are single ones in
    // the output.
    const TextCase cases[] = {
        {"single-threaded build", R"({"program":"MflopsSSE32","openmp":null})",
         "1 thread (single-threaded build)"},
        {"single-threaded text log", R"({"program":"Loops"})", "1 thread (single-threaded build)"},
        {"OpenMP text log without a team line", R"({"program":"LoopsOMP"})", ""},
        {"every allowed processor",
         R"({"openmp":{"team_size":13,"threads_asked":13,"how_chosen":"all processors",
            "limited_by":null},"processor":{"available_cpus":13}})",
         "13 threads (all 13 allowed processors)"},
        {"busy processors left out",
         R"({"openmp":{"team_size":11,"threads_asked":11,
            "how_chosen":"processors free of other work"},"processor":{"available_cpus":13}})",
         "11 threads (cut below 13 allowed processors: busy processors left out)"},
        {"one thread left",
         R"({"openmp":{"team_size":1,"how_chosen":"processors free of other work"},
            "processor":{"available_cpus":13}})",
         "1 thread (cut below 13 allowed processors: busy processors left out)"},
        {"CPU quota",
         R"({"openmp":{"team_size":2,"how_chosen":"CPU quota"},"processor":{"available_cpus":15}})",
         "2 threads (cut below 15 allowed processors: limited by the CPU quota)"},
        {"the run time gave fewer than asked",
         R"({"openmp":{"team_size":2,"threads_asked":8,"how_chosen":"OMP_NUM_THREADS",
            "limited_by":"OMP_THREAD_LIMIT"},"processor":{"available_cpus":15}})",
         "2 threads of 8 asked (cut below 15 allowed processors: set by OMP_NUM_THREADS, "
         "limited by OMP_THREAD_LIMIT)"},
        {"more threads than processors",
         R"({"openmp":{"team_size":2,"how_chosen":"OMP_NUM_THREADS"},
            "processor":{"available_cpus":1}})",
         "2 threads (more than its 1 allowed processor: set by OMP_NUM_THREADS)"},
        {"one thread on one processor",
         R"({"openmp":{"team_size":1},"processor":{"available_cpus":1}})",
         "1 thread (its 1 allowed processor)"},
        {"allowed processors not recorded",
         R"({"openmp":{"team_size":4,"how_chosen":"OMP_NUM_THREADS"}})",
         "4 threads (set by OMP_NUM_THREADS)"},
        {"nothing but the size", R"({"openmp":{"team_size":4}})", "4 threads"},
        {"a reason of another build",
         R"({"openmp":{"team_size":4,"how_chosen":"\u001b[2Jnew\nway"}})",
         "4 threads (chosen by \\x1b[2Jnew\\x0away)"},
        {"a long limit is cut",
         R"({"openmp":{"team_size":4,"limited_by":"LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"}})",
         "4 threads (limited by LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL~)"},
        {"a size that is no count", R"({"openmp":{"team_size":1e300}})", ""},
        {"a size that is a text", R"({"openmp":{"team_size":"13"}})", ""},
        {"a fractional size", R"({"openmp":{"team_size":2.5}})", ""},
        {"allowed processors not a count",
         R"({"openmp":{"team_size":4},"processor":{"available_cpus":-1}})", "4 threads"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(run_team_description(parse(c.record)), c.text) << c.what;
}

// The three loads stand or fall together: one text, negative or huge value among them, or a count
// other than three, gives "" and not a partial list.
TEST(RunFacts, LoadAtTheStart) {
    // Loads are shown with two decimals. 1.625 is exact in binary and so a true tie; it must come
    // out as 1.62, the even digit, as printf rounds it, where rounding half up would give 1.63.
    const TextCase cases[] = {
        {"three loads", R"({"load_average_start":[3.854,2.06,1.625]})", "3.85, 2.06, 1.62"},
        {"not recorded", R"({})", ""},
        {"null", R"({"load_average_start":null})", ""},
        {"a text among them", R"({"load_average_start":[1,"2",3]})", ""},
        {"negative", R"({"load_average_start":[-1,2,3]})", ""},
        {"huge", R"({"load_average_start":[1e300,2,3]})", ""},
        {"too many", R"({"load_average_start":[1,2,3,4]})", ""},
        {"empty", R"({"load_average_start":[]})", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(run_load_text(parse(c.record)), c.text) << c.what;
}

// The parts come in a fixed order, joined by "; ": the disturbance, the status unless it is
// completed, then the incomplete log. A part with nothing to report leaves no separator behind.
TEST(RunFacts, Warnings) {
    // The two known disturbances end in "figures low". Another one is quoted after "disturbance: "
    // with its control bytes escaped, and no claim is made about the figures. log_complete must be
    // the JSON value false to warn: the number 0 is no flag and adds nothing.
    const TextCase cases[] = {
        {"none", R"({"status":"completed","log_complete":true,"openmp":{"disturbance":null}})", ""},
        {"other programs", R"({"status":"completed","openmp":{"disturbance":"other programs"}})",
         "other programs used the processors: figures low"},
        {"team larger than its processors",
         R"({"openmp":{"disturbance":"team larger than its processors"}})",
         "team larger than its processors: figures low"},
        {"a disturbance of another build", R"({"openmp":{"disturbance":"x\u0007y"}})",
         "disturbance: x\\x07y"},
        {"cancelled, log incomplete",
         R"({"status":"cancelled","log_complete":false,"openmp":null})",
         "run cancelled; text log incomplete"},
        {"all three",
         R"({"status":"failed","log_complete":false,"openmp":{"disturbance":"other programs"}})",
         "other programs used the processors: figures low; run failed; text log incomplete"},
        {"log_complete not a flag", R"({"log_complete":0})", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(run_warning_text(parse(c.record)), c.text) << c.what;
}

}  // namespace

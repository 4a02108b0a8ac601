// The MFLOPS options: whatever the arguments, the parsed words and passes
// stay at least 1 and within 32 bits, the affinity is -1 or more, and the
// sizes of the three tests derived from them never wrap.
#include "fuzz/fuzz_args.h"
#include "mflops/mflops_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzArgs args;
    fuzz_split_args(data, size, &args);
    MflopsRunRecord run = mflops_default_run();
    mflops_parse_options(&run, args.argc, args.argv);
    FUZZ_CHECK_RANGE("start_words", run.start_words, 1, 2147483647);
    FUZZ_CHECK_RANGE("start_passes", run.start_passes, 1, 2147483647);
    FUZZ_CHECK_RANGE("affinity", run.affinity, -1, 2147483647);
    int64_t words = run.start_words;
    int32_t passes = run.start_passes;
    for (int test = 0; test < 3; ++test) {
        FUZZ_CHECK_RANGE("words", words, 1, 2147483647LL * 1000);
        FUZZ_CHECK_RANGE("passes", passes, 1, 2147483647);
        words = mflops_next_words(words);
        passes = mflops_next_passes(passes);
    }
    return 0;
}

// The Livermore arguments: whatever they are, a run is either the default
// one (1 second, no reliability mode) or a reliability run of 1 to 60 seconds.
#include "fuzz/fuzz_args.h"
#include "livermore/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzArgs args;
    fuzz_split_args(data, size, &args);
    CommandLineSettings s = parse_command_line(args.argc, args.argv);
    FUZZ_CHECK_RANGE("reliability_mode", s.reliability_mode, 0, 1);
    if (!(s.run_seconds >= 1.0 && s.run_seconds <= 60.0))
        fuzz_bound_failed("run_seconds x 1000", (long long)(s.run_seconds * 1000.0));
    if (!s.reliability_mode && s.run_seconds != 1.0)
        fuzz_bound_failed("default run seconds x 1000", (long long)(s.run_seconds * 1000.0));
    return 0;
}

// The Livermore arguments: whatever they are, a run is either the default
// one (1 second, no reliability mode) or a reliability run of 1 to 60 seconds.
#include "fuzz/fuzz_args.h"
#include "livermore/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzArgs args;
    fuzz_split_args(data, size, &args);
    CommandLineSettings s = parseCommandLine(args.argc, args.argv);
    FUZZ_CHECK_RANGE("reliabilityMode", s.reliabilityMode, 0, 1);
    if (!(s.runSeconds >= 1.0 && s.runSeconds <= 60.0))
        fuzz_bound_failed("runSeconds x 1000", (long long)(s.runSeconds * 1000.0));
    if (!s.reliabilityMode && s.runSeconds != 1.0)
        fuzz_bound_failed("default run seconds x 1000", (long long)(s.runSeconds * 1000.0));
    return 0;
}

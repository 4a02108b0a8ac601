// The memory test's command text: the first four bytes are the RAM size in
// KB, the rest is the text as the shell receives it. Whatever it holds, the
// number of sizes is 1 to 19 with its KB figure, the time per test is
// positive, and the re-joined parameter text is terminated inside its field.
#include <cstring>

#include "fuzz/fuzz_args.h"
#include "memory_test/command_line.h"
#include "memory_test/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t ram_kb = 0;
    if (size >= 4) {
        memcpy(&ram_kb, data, 4);
        data += 4;
        size -= 4;
    }
    if (ram_kb < 0) ram_kb = -(ram_kb + 1);
    static char text[8192];
    if (size > sizeof(text) - 1) size = sizeof(text) - 1;
    memcpy(text, data, size);
    text[size] = '\0';

    RunSettingsRecord settings;
    memset(&settings, 0x5A, sizeof(settings));  // stale bytes must not leak through
    apply_command_line(text, ram_kb, &settings);
    FUZZ_CHECK_RANGE("size_count", settings.size_count, 1, max_sizes);
    FUZZ_CHECK_RANGE("max_kb", settings.max_kb, max_kb_for_sizes(settings.size_count),
                     max_kb_for_sizes(settings.size_count));
    FUZZ_CHECK_RANGE("batch", settings.batch, 0, 1);
    if (!(settings.min_seconds > 0.0) || settings.min_seconds > 2147483.647)
        fuzz_bound_failed("min_seconds x 1000", (long long)(settings.min_seconds * 1000.0));
    if (memchr(settings.command_text, '\0', sizeof(settings.command_text)) == nullptr)
        fuzz_bound_failed("command_text unterminated", 0);
    FUZZ_CHECK_RANGE("command_text length", strlen(settings.command_text), 1, joined_size - 1);
    return 0;
}

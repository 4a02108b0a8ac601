// The program of RamXfer and RamXferOMP: a batch run with its front ends, or
// the window.
#include "memory_test/program.h"

#include <stdio.h>
#include <string.h>

#include "memory_test/console_front_end.h"
#include "memory_test/engine.h"
#include "memory_test/shell.h"
#include "memory_test/state.h"
#include "memory_test/usage.h"
#include "memory_test/window_front_end.h"
#include "platform/console.h"
#include "support/program_info.h"

namespace {

// A batch run reports to the console and, when there is a window, to the
// window as well: each call goes to both, and a cancel asked in either
// counts.
struct BatchFrontEndsRecord {
    const MemoryTestObserver* window;  // null without a display
};
BatchFrontEndsRecord BatchFrontEnds;

void batch_run_started() {
    console_observer.run_started();
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->run_started();
}
void batch_tests_starting() {
    console_observer.tests_starting();
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->tests_starting();
}
void batch_test_measured(int32_t row, int slot, double mbps) {
    console_observer.test_measured(row, slot, mbps);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->test_measured(row, slot, mbps);
}
void batch_suspicious_result(int32_t row, int slot) {
    console_observer.suspicious_result(row, slot);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->suspicious_result(row, slot);
}
void batch_row_done(int32_t row) {
    console_observer.row_done(row);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->row_done(row);
}
void batch_run_ended(RunOutcome outcome, const char* error_text) {
    console_observer.run_ended(outcome, error_text);
    if (BatchFrontEnds.window != nullptr) BatchFrontEnds.window->run_ended(outcome, error_text);
}
int batch_cancel_requested() {
    int cancel = console_observer.cancel_requested();
    if (BatchFrontEnds.window != nullptr && BatchFrontEnds.window->cancel_requested()) cancel = 1;
    return cancel;
}

const MemoryTestObserver batch_observer = {
    batch_run_started,       batch_tests_starting, nullptr,         batch_test_measured,
    batch_suspicious_result, batch_row_done,       batch_run_ended, batch_cancel_requested,
};

}  // namespace

int memory_test_program(const char* command_line) {
    derive_run_settings(command_line);
    if (RunSettings.batch) {
        // With a display the window shows the run too; the console table is
        // printed either way, so the results stay on the terminal.
        int with_window = window_open_display();
        if (with_window) window_show_for_batch();
        BatchFrontEnds.window = with_window ? &window_observer : nullptr;
        int completed = run_memory_tests(&batch_observer);
        AppState.quit = 1;
        window_close_display();
        return completed ? 0 : 1;
    }
    if (!window_built_in()) {
        fprintf(stderr, "%s: built without a window; use Auto\n", MemoryTestBuild->program_name);
        return 0;
    }
    if (!window_open_display()) {
        fprintf(stderr,
                "%s: the window needs a display and none could be opened; the Auto parameter "
                "runs the test without one (%s Auto)\n",
                MemoryTestBuild->program_name, MemoryTestBuild->program_name);
        return 0;
    }
    window_run_interactive();
    window_close_display();
    return 0;
}

int memory_test_answer_info_request(const MemoryTestBuildRecord& build, int argc,
                                    const char* const* argv) {
    console_ignore_broken_output();
    // Before the shell: --help and --version open no window and no log, and
    // measure nothing.
    return answer_info_request(argc, argv, build.program_name,
                               memory_test_usage_text(build.program_name, build.has_team));
}

int memory_test_main(const MemoryTestBuildRecord& build, int argc, const char* const* argv) {
    MemoryTestBuild = &build;
    // Longer than the command text's field; the shell cuts it there.
    static char command_line[4 * command_text_size];
    size_t used = 0;
    for (int i = 1; i < argc; ++i) {
        size_t n = strlen(argv[i]);
        if (used + n + 2 > sizeof(command_line)) n = sizeof(command_line) - used - 2;
        if (i > 1) command_line[used++] = ' ';
        memcpy(command_line + used, argv[i], n);
        used += n;
        if (used + 2 >= sizeof(command_line)) break;
    }
    command_line[used] = 0;
    return memory_test_program(command_line);
}

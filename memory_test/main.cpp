// The program entry of RamXfer and RamXferOMP: the arguments, joined with
// blanks, are the command-line text the shell parses.
#include <stdio.h>
#include <string.h>

#include "memory_test/passes.h"
#include "memory_test/program.h"
#include "memory_test/state.h"
#include "memory_test/usage.h"
#include "platform/console.h"
#include "support/program_info.h"
#include "support/run_record.h"

int main(int argc, char** argv) {
    console_ignore_broken_output();
    // Before the shell: --help and --version open no window and no log, and
    // measure nothing.
    if (answer_info_request(argc, argv, memory_test_program_name,
                            memory_test_usage_text(memory_test_program_name, memory_test_has_team)))
        return 0;
    memory_test_team_start();
    run_record_set_program(memory_test_program_name, argc, argv);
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

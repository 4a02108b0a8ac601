// The program of RamXfer and RamXferOMP.
#pragma once

#include "memory_test/state.h"

// Answers --help and --version for `build` (1) before anything is read or
// measured, or returns 0 when the command line asks for a run. First in a
// main: it also keeps a closed output from ending the program.
int memory_test_answer_info_request(const MemoryTestBuildRecord& build, int argc,
                                    const char* const* argv);

// The whole program of `build`, which stays the running build
// (MemoryTestBuild): the arguments, joined with blanks, are the command-line
// text the shell parses, and memory_test_program runs it. Returns the exit
// status.
int memory_test_main(const MemoryTestBuildRecord& build, int argc, const char* const* argv);

// A batch run (Auto) reports to the console front end and, when a display
// answers, to the window as well, and returns 0 when it completed, 1 when it
// failed or was cancelled. Otherwise the window runs until the user ends the
// program (0); without a display, or in a build without the window, one line
// on standard error and 0.
int memory_test_program(const char* command_line);

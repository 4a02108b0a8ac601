// The program of RamXfer and RamXferOMP.
#pragma once

// A batch run (Auto) reports to the console front end and, when a display
// answers, to the window as well, and returns 0 when it completed, 1 when it
// failed or was cancelled. Otherwise the window runs until the user ends the
// program (0); without a display, or in a build without the window, one line
// on standard error and 0.
int memory_test_program(const char* command_line);

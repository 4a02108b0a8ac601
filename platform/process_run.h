// Running another program and waiting for it.
#pragma once

// Runs `args[0]` (found on PATH) with the arguments `args` (ending in a null
// pointer) in the folder `folder`, with standard input from /dev/null and
// standard output and error into the open file `output_fd`, and waits for
// it. Returns its exit status (0 to 255), 128 + N when signal N ended it, or
// -1 with errno set when it could not be started (ENOENT: not installed).
int process_run(const char* folder, const char* const* args, int output_fd);

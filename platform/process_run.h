// Running another program and waiting for it.
#pragma once

// Runs `args[0]` (found on PATH) with the arguments `args` (ending in a null
// pointer) in the folder `folder`, with standard input from /dev/null and
// standard output and error into `output_path`, a new file made for it
// (file_create_new: never an existing file or a link), and waits for it.
// Returns its exit status (0 to 255), 128 + N when signal N ended it, -1
// with errno set when it could not be started (ENOENT: not installed), -2
// with errno set when the output file could not be made.
int process_run(const char* folder, const char* const* args, const char* output_path);

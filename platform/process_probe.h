// Trying something that may end the process, in a copy of the process.
#pragma once

// Runs `probe` in a child process (fork) and waits for it. Returns 1 when
// the child ended normally with status 0 after the probe returned, 0 when the
// probe ended it otherwise (a run-time library that calls exit on failure, a
// signal), -1 when no child could be started. Buffered output is flushed
// first, so the child cannot write it a second time.
int process_probe(void (*probe)());

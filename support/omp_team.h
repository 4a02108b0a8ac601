// Starting the OpenMP team before anything is logged.
#pragma once

// Starts the team of threads the OpenMP programs' parallel regions use (one
// empty parallel region of the size they will have), so that a team that
// cannot start (a thread limit, an address-space limit, a huge
// OMP_STACKSIZE) ends the program before its log is opened, with a message
// of our own, instead of the run time ending it in the middle of a block.
// The attempt is made first in a copy of the process, since the OpenMP run
// time ends the process when it cannot create a thread. On failure prints
// the message on standard error and ends the program with status 1.
void omp_team_start();

// The message for a team of `threads` that could not start, newline included.
const char* omp_team_failure_text(int threads);

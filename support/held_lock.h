// The lock a run holds on a results file it appends to (a text log,
// results.jsonl), so that two runs in one folder never mix their lines.
#pragma once
#include <cstdio>

// Takes the exclusive lock of `file`, the open results file `name`. When
// another run holds it, prints "Waiting for another run that is writing
// NAME" on the console and waits until that run lets it go. A file that
// cannot be locked at all (a file system without locks) is written unlocked.
void held_lock_take(FILE* file, const char* name);

/*
 * Asks for the lock twice: the notice prints only when the first returns 0.
 */
#include "support/held_lock.h"

#include "platform/file_access.h"

void held_lock_take(FILE* file, const char* name) {
    if (file_lock_exclusive(file, 0) != 0) return;
    printf("Waiting for another run that is writing %s\n", name);
    fflush(stdout);
    file_lock_exclusive(file, 1);
}

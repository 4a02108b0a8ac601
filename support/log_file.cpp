#include "support/log_file.h"

int log_close_checked(FILE* log) {
    if (log == nullptr) return 0;
    int flushed = fflush(log) == 0;
    int clean = !ferror(log);
    int closed = fclose(log) == 0;
    return flushed && clean && closed;
}

void log_report_write_error(const char* name) {
    printf(" Error writing results file %s - the log is incomplete\n\n", name);
}

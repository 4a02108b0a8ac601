#include "platform/process_probe.h"

// Windows has no fork: a copy of the running process cannot be made to try
// something in. The probe is not run, and the caller goes on as when no
// child could be started.
int process_probe(void (*)()) { return -1; }

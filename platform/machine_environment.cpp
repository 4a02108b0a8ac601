// The environment variables of a run record, the same on every system; each
// system's machine_info.cpp passes its own table of "NAME=value" entries.
#include <string.h>

#include "platform/machine_info.h"

void machine_environment_visit(char* const* entries, const char* prefix,
                               void (*visit)(const char* name, const char* value, void* context),
                               void* context) {
    const size_t prefix_length = strlen(prefix);
    for (char* const* entry = entries; entry != nullptr && *entry != nullptr; ++entry) {
        const char* equals = strchr(*entry, '=');
        if (equals == nullptr || strncmp(*entry, prefix, prefix_length) != 0) continue;
        char name[128];
        int n = (int)(equals - *entry);
        if (n >= (int)sizeof(name)) continue;
        memcpy(name, *entry, (size_t)n);
        name[n] = '\0';
        visit(name, equals + 1, context);
    }
}

/*
 * Joins a relative name to the working directory; an absolute name, or a failed getcwd, gives the
 * name back unchanged.
 */
#include "platform/paths.h"

#include <limits.h>
#include <unistd.h>

std::string path_in_working_directory(const char* name) {
    if (name[0] == '/') return name;
    char directory[PATH_MAX];
    if (getcwd(directory, sizeof(directory)) == nullptr) return name;
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

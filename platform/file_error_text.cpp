// The reason for a file error in words, the same on every system.
#include <string.h>

#include "platform/file_access.h"

const char* file_error_text(int error) {
    return error == file_error_not_regular ? "not a regular file" : strerror(error);
}

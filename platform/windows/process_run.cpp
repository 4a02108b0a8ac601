#include "platform/process_run.h"

#include <errno.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/file_publish.h"
#include "platform/windows/windows_error.h"

namespace {

// One argument as the C run time's command-line parser reads it back: in
// quotes when it holds a space, a tab or a quote, with a quote escaped and
// the backslashes before a quote (or the closing one) doubled.
void append_argument(std::string* line, const char* arg) {
    if (!line->empty()) *line += ' ';
    const std::string text(arg);
    if (!text.empty() && text.find_first_of(" \t\"") == std::string::npos) {
        *line += text;
        return;
    }
    *line += '"';
    size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = 2 * backslashes + 1;
        line->append(backslashes, '\\');
        backslashes = 0;
        *line += c;
    }
    line->append(2 * backslashes, '\\');
    *line += '"';
}

}  // namespace

int process_run(const char* folder, const char* const* args, const char* output_path) {
    const int output_fd = file_create_new(output_path);
    if (output_fd < 0) return -2;
    HANDLE output = (HANDLE)_get_osfhandle(output_fd);
    SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE ||
        !SetHandleInformation(output, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        errno = windows_errno(GetLastError());
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        _close(output_fd);
        return -1;
    }
    // The program is looked for as CreateProcessA does: the folder of this
    // program, the system folders, then PATH, ".exe" added.
    std::string line;
    for (const char* const* arg = args; *arg != nullptr; ++arg) append_argument(&line, *arg);
    STARTUPINFOA start;
    ZeroMemory(&start, sizeof(start));
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = output;
    start.hStdError = output;
    PROCESS_INFORMATION child;
    ZeroMemory(&child, sizeof(child));
    const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                        nullptr, folder, &start, &child);
    const DWORD start_error = GetLastError();
    CloseHandle(input);
    _close(output_fd);
    if (!started) {
        errno = windows_errno(start_error);
        return -1;
    }
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    const BOOL read = GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    if (!read) return -1;
    // An exit status is 0 to 255 as on Linux; a larger code is an exception
    // (0xC0000005 and the like) that ended the program, as a signal would.
    return code <= 255 ? (int)code : 255;
}

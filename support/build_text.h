// Texts fixed when the program is built or when it starts.
#pragma once

// Compiler name, version and target, for example "GCC 12.2.0 x86-64 SSE2",
// generated at build time from the compiler that built this program.
const char* compiler_text();

// The suite's version ("1.0.0"), one for all seven programs, set by the build.
const char* suite_version();

// The system the program was built for when it is not the native Linux
// build: "windows-x64" for the Windows programs, "" for the Linux ones.
const char* build_platform();

// The current local time in the standard 24-character form followed by a
// newline ("Tue Dec 22 03:29:59 2026\n"), written into `out` (at least 32
// characters).
void current_date_text(char* out, int out_size);

// --help and --version, the same way in every program of the suite.
#pragma once
#include <string>

enum InfoRequest {
    INFO_REQUEST_NONE = 0,     // measure as the arguments say
    INFO_REQUEST_HELP = 1,     // --help or -h
    INFO_REQUEST_VERSION = 2,  // --version
};

// The first argument that is exactly "--help", "-h" or "--version" decides;
// no other text counts ("-help", "--HELP" and "Auto,--help" keep the meaning
// each program's own parsing gives them).
InfoRequest info_request(int argc, const char* const* argv);

// "PROGRAM (PC benchmark suite) VERSION\nCOMPILER TEXT\n".
std::string version_text(const char* program, const char* version, const char* compiler);
// What --version prints: version_text() with this build's version and
// compiler, on a Windows build followed by "Target: windows-x64\n".
std::string version_info_text(const char* program);

// Pieces of every program's --help text, written once.
// "       PROGRAM --help | -h | --version\n\n", under the usage line.
std::string usage_info_line(const std::string& program);
// "Log: appends one block per run to LOG ...", the line on where the
// console's end says the log is, and where the run's JSON record goes and
// which tool reads it.
std::string usage_log_lines(const char* log_name);
// The two environment variables that set an OpenMP build's team, with no
// heading.
extern const char usage_openmp_variables[];

// When the arguments ask for help or the version, prints `usage` or the
// version text (on a Windows build followed by "Target: windows-x64") on
// standard output and returns 1: the program then ends with
// status 0 without measuring or touching its log. Otherwise returns 0.
int answer_info_request(int argc, const char* const* argv, const char* program,
                        const std::string& usage);

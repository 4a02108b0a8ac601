// The texts shown from a record, made here alone so that every command says
// a run's build, team, load, settings, host and verdict the same way. The
// verdicts are the programs' own (each benchmark's log_texts.h). The texts
// are raw: the caller escapes them for where they go (terminal_text.h).
#pragma once
#include <string>

#include "report/model/records.h"

// "GCC 12.2.0 x86-64 SSE2, baseline, -O2, windows-x64": the compiler,
// target, flags and platform (a build not for native Linux) the record's
// build names; "" when it names none.
std::string record_build_text(const Json& record);

// "8 threads", with ", 2 busy" after it when the team was disturbed;
// `details` adds how it was made: " of 16 asked", ", chosen by ...",
// ", limited by ...". "" without a team size.
std::string record_team_text(const Json& record, int details);

// The load averages under `key` ("load_average_start"): the first, the
// 1-minute load, as "3.9"; with `all` every one as "3.85 2.06 1.62". ""
// when the record has none.
std::string record_load_text(const Json& record, const char* key, int all);

// The settings as "name=value ..." in the record's order; with `other`
// only those whose value differs there or that it lacks. A text value as
// itself, any other as compact JSON.
std::string record_settings_text(const Json& record, const Json* other);
// The same sorted by name and without the settings that are readings of
// the machine (the memory test's ram_kb): what tells two ways of running
// apart on machines of one kind.
std::string record_settings_key(const Json& record);

// "host processor", either alone when the other is not known; `fallback`
// when neither is.
std::string record_host_text(const Json& record, const char* fallback);

// 1 when `verdict` is one of a run that went as it should.
int record_verdict_good(const std::string& verdict);
// The status and verdict: "completed: End of test" with `status` 1; else
// the verdict alone for a completed run, "status: verdict" for one that
// was not, the status alone without a verdict.
std::string record_verdict_text(const Json& record, int status);
// The verdict in the few words a list line has room for, "[status]" before
// it for a run that did not complete.
std::string record_short_verdict(const Json& record);

// "2026-12-24 14:24" of the start time "2026-12-24T14:24:15+00:00", as the
// list and compare show a run's date; a shorter start time as it is, "?"
// without one.
std::string record_short_date(const Json& record);

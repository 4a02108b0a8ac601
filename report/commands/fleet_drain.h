// The drain list: for each node the fleet table flags, one line
//   scontrol update NodeName=NAME State=DRAIN Reason="..."
// for a Slurm administrator to read and, where they agree, run. The report
// never runs it. Node names come from records of other machines: a name
// that is not a plain Slurm host name gets a comment line instead, and
// the reason is one double-quoted word in which a POSIX shell expands
// nothing.
#pragma once
#include <string>

#include "report/commands/fleet.h"

// A reason holds at most this many bytes.
const size_t fleet_drain_reason_bytes = 200;
// A plain Slurm host name: 1 to 64 of A-Z a-z 0-9 . _ -, not starting with
// '-' (which scontrol would take for an option).
int fleet_slurm_name_ok(const std::string& name);
// `text` made safe inside double quotes: printable ASCII only, with '"',
// '\', '$', '`' and '!' (history expansion in an interactive shell) each
// replaced by '_', every other byte outside ' '..'~' by '?', at most
// fleet_drain_reason_bytes ("..." at the end when cut).
std::string fleet_drain_reason(const std::string& text);
// The file's text: a heading comment, then a line per flagged node, or
// "# skipped: NAME ..." with the name as a JSON string for a name that is
// not plain.
std::string fleet_drain_text(const FleetTable& table);
// Writes `text` to `path` as the report writes its other files: through a
// new file beside it put in its place (a link there is replaced, never
// followed). 0 with the reason in *why.
int fleet_write_drain(const std::string& path, const std::string& text, std::string* why);

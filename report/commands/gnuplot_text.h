// Text that comes from a run (a host, a program, a date, any field of a
// record) made fit for a gnuplot script or data file. A record is hostile
// input: a newline in it would start a command line of its own in the
// script ("!rm ...", "system(...)"), so every such text is reduced to one
// printable line and quoted before it is written; figures go through data
// files, never through the script's text.
#pragma once
#include <stddef.h>

#include <string>

// One printable line of at most max_bytes bytes (0: no limit): tab, line
// feed, carriage return, vertical tab and form feed become a blank; every
// other control character (C0, DEL), a hidden_character (C1, the line and
// paragraph separators, the bidirectional controls: terminal_text.h) and
// every byte that is not part of valid UTF-8 become '?'. A longer text is cut at a character
// boundary and ends in "...". Printable ASCII and valid UTF-8 characters stay as they are.
std::string gnuplot_line(const std::string& text, size_t max_bytes);

// gnuplot_line as a gnuplot single-quoted string, the quotes included: a
// quote inside is written twice ('it''s'). gnuplot expands neither
// backquotes nor @macros inside single quotes, and a backslash there is
// plain text.
std::string gnuplot_quoted(const std::string& text, size_t max_bytes);

// gnuplot_line as a label column of a data file: in double quotes, with
// every double quote and backslash inside replaced by '?', since a data
// file has no way to escape them.
std::string gnuplot_data_label(const std::string& text, size_t max_bytes);

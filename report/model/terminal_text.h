// Text from a record or a log, made safe to print: records and logs come
// from other machines and may hold bytes a terminal obeys (ESC ] 0;TITLE BEL
// sets the window title, ESC [2J clears the screen, 0x9b opens a control
// sequence on some terminals).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The characters that are well-formed UTF-8 but must not reach a reader as
// they are: the C1 controls U+0080 to U+009F, the line and paragraph
// separators U+2028 and U+2029, and the bidirectional controls (the Arabic
// letter mark U+061C, the marks U+200E and U+200F, the embeddings and
// overrides U+202A to U+202E, the isolates U+2066 to U+2069), which reorder
// the text around them so that one name reads as another. Every place the
// report prints a text of a record decides by this: terminal_text, and the
// gnuplot texts (gnuplot_text.h).
int hidden_character(unsigned code);

// Every byte a terminal could take as a control is shown as "\xHH" (two
// lowercase hex digits): the C0 controls (tab and line end included), DEL,
// every byte of a hidden_character in its UTF-8 form, and every byte that
// is not part of well-formed UTF-8. Printable UTF-8 is kept as it is.
std::string terminal_text(const std::string& text);

// The width of terminal_text's output in characters (code points).
size_t text_width(const std::string& text);
// At most `width` characters of well-formed UTF-8 text, cut at a character
// with "~" as its last when longer.
std::string cut_text(const std::string& text, size_t width);
// The text cut to `width` characters and padded with spaces to it.
std::string fit_text(const std::string& text, size_t width);
// A text of a record as a table shows it: terminal_text, cut to `width`.
std::string shown_text(const std::string& text, size_t width);

// A text folded into lines of at most `room` characters: it breaks after a
// ", " where it can, else at a blank. A word wider than the room (a long
// path) stays whole on a line of its own.
std::vector<std::string> fold_text(const std::string& text, size_t room);
// `text` folded into 80 columns from column `indent`, the first line after
// `lead` (which the indent counts), each line ended.
std::string folded_lines(const std::string& lead, size_t indent, const std::string& text);
// Prose folded into lines of at most `room` characters, broken at blanks
// only; a word wider than the room stays whole on a line of its own.
std::vector<std::string> wrap_text(const std::string& text, size_t room);

// A text field of a csv row: control bytes as escapes (so that no row holds
// a line end), an apostrophe before a leading = + - or @ (so that no
// spreadsheet runs it as a formula), quoted when it holds a comma or a
// quote.
std::string csv_field(const std::string& raw);

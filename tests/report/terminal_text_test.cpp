// What reaches a terminal from a record or log: control bytes escaped,
// printable UTF-8 kept, lines wrapped at blanks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "tests/report/report_fixtures.h"

namespace {

using namespace report_test;

TEST(TerminalText, ControlBytesBecomeEscapesPrintableUtf8Stays) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "vm AMD EPYC 9R45", "vm AMD EPYC 9R45"},
        {"UTF-8 of 2, 3 and 4 bytes", "Z\xc3\xbcrich \xe2\x9c\x93 \xf0\x9f\x98\x80",
         "Z\xc3\xbcrich \xe2\x9c\x93 \xf0\x9f\x98\x80"},
        {"window title", "\x1b]0;TITLE\x07", "\\x1b]0;TITLE\\x07"},
        {"clear screen", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"line ends and tab", "evil\n!touch F\r\t#", "evil\\x0a!touch F\\x0d\\x09#"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"C1 CSI as UTF-8",
         "\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"C1 CSI as one byte",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"U+00A0 is printable", "\xc2\xa0", "\xc2\xa0"},
        // Characters that reorder or break the text around them: with an
        // override, "node" U+202E "1-edon" shows as "nodenode-1".
        {"right-to-left override",
         "node\xe2\x80\xae"
         "1-edon",
         "node\\xe2\\x80\\xae1-edon"},
        {"bidi marks and isolates",
         "\xe2\x80\x8f"
         "a\xd8\x9c"
         "b\xe2\x81\xa6"
         "c\xe2\x81\xa9",
         "\\xe2\\x80\\x8fa\\xd8\\x9cb\\xe2\\x81\\xa6c\\xe2\\x81\\xa9"},
        {"line separator",
         "a\xe2\x80\xa8"
         "b",
         "a\\xe2\\x80\\xa8b"},
        {"U+202F and U+2065 are printable", "\xe2\x80\xaf\xe2\x81\xa5", "\xe2\x80\xaf\xe2\x81\xa5"},
        {"overlong", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut sequence at the end", "ok\xe2\x82", "ok\\xe2\\x82"},
        {"lone continuation", "\x80x", "\\x80x"},
    };
    for (const Case& c : cases) EXPECT_EQ(terminal_text(c.in), c.out) << c.name;

    EXPECT_EQ(cut_text("Z\xc3\xbcrich", 4), "Z\xc3\xbcr~");  // a character is never split
    EXPECT_EQ(cut_text("Z\xc3\xbcrich", 6), "Z\xc3\xbcrich");
    EXPECT_EQ(fit_text("\xc3\xbc", 3), "\xc3\xbc  ");
    EXPECT_EQ(text_width("\xe2\x9c\x93x"), 2u);
}

// Prose wraps at blanks only, within the room counted in characters; a word
// wider than the room stays whole.
TEST(TerminalText, WrapAtBlanks) {
    struct Case {
        const char* text;
        size_t room;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits", 10, {"fits"}},
        {"", 10, {""}},
        {"one two three", 7, {"one two", "three"}},
        {"the base measured 1, 10 and 100 words", 20, {"the base measured 1,", "10 and 100 words"}},
        {"  blanks   between  ", 8, {"blanks", "between"}},
        {"a /a/path/wider/than/the/room b", 8, {"a", "/a/path/wider/than/the/room", "b"}},
        {"\xc3\xbc\xc3\xbc \xc3\xbc\xc3\xbc", 5, {"\xc3\xbc\xc3\xbc \xc3\xbc\xc3\xbc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.room), c.lines) << c.text;
}

}  // namespace

// Texts from records on their way into a gnuplot script: one printable
// line, quoted, shortened at a character boundary.
#include <gtest/gtest.h>

#include <string>

#include "report/commands/gnuplot_text.h"

namespace {

// Runs tables of texts through gnuplot_line, gnuplot_quoted and gnuplot_data_label and compares
// the results byte for byte. A row here gives a text and a limit for gnuplot_line; a QuoteCase row
// gives one text with both its quoted forms. Between the two tables, a sweep over the 256 byte
// values checks the quoting functions for bytes below 0x20 and for DEL.
struct LineCase {
    const char* what;
    std::string text;
    // 0 means no limit. Otherwise the three dots count towards it: 8 leaves 5 bytes of
    // "abcdefghij", and a two-byte character that would end at byte 6 is dropped whole.
    size_t max_bytes;
    std::string line;
};

TEST(GnuplotText, OnePrintableLine) {
    const LineCase cases[] = {
        {"plain", "run 1 RamXfer host-7", 0, "run 1 RamXfer host-7"},
        {"a shell line", "evil\n!touch F\n#", 0, "evil !touch F #"},
        {"a function call", "h\nsystem(\"touch F\")", 0, "h system(\"touch F\")"},
        {"CR LF and tab", "a\r\nb\tc\v\fd", 0, "a  b c  d"},
        {"terminal escapes", "\x1b]0;TITLE\x07\x1b[2J", 0, "?]0;TITLE??[2J"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), 0, "a?b?"},
        {"quotes and backquotes stay", "it's \"x\" `id` @m \\", 0, "it's \"x\" `id` @m \\"},
        {"UTF-8 stays", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80", 0,
         "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"C1 control (NEL, CSI)",
         "a\xc2\x85"
         "b\xc2\x9b",
         0, "a?b?"},
        {"line separator, bidi override",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xae"
         "c\xe2\x81\xa6",
         0, "a?b?c?"},
        {"bidirectional marks",
         "a\xe2\x80\x8f"
         "b\xd8\x9c"
         "c\xe2\x80\x8e",
         0, "a?b?c?"},
        {"stray and cut bytes",
         "a\x80\xff"
         "b\xc3",
         0, "a??b?"},
        {"overlong slash, surrogate", "\xc0\xaf\xed\xa0\x80", 0, "?????"},
        {"shortened", "abcdefghij", 8, "abcde..."},
        {"exactly the limit", "abcdefgh", 8, "abcdefgh"},
        {"shortened before a character", "abcd\xc3\xbc\xc3\xbcxyz", 8, "abcd..."},
        {"shortened after a character", "abc\xc3\xbc\xc3\xbcxyz", 8, "abc\xc3\xbc..."},
        {"no room for the dots", "abcdef", 2, "ab"},
        {"control bytes count as one", "\n\n\n\n\n\n\n\n\n\n", 6, "   ..."},
    };
    for (const LineCase& c : cases) EXPECT_EQ(gnuplot_line(c.text, c.max_bytes), c.line) << c.what;
}

TEST(GnuplotText, EveryByteOfAnyTextIsPrintable) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += (char)b;
    for (const std::string& text : {all, all + all.substr(0, 200)}) {
        // The limit of 50 shortens both texts, so the cut is swept too; the label below has limit
        // 0 and takes in the 256 values.
        const std::string quoted = gnuplot_quoted(text, 50);
        // With a signed char, bytes from 0x80 up would be negative and fail c >= 0x20, though
        // UTF-8 needs them.
        for (unsigned char c : quoted) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << (int)c;
        const std::string label = gnuplot_data_label(text, 0);
        for (unsigned char c : label) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << (int)c;
    }
}

struct QuoteCase {
    std::string text;
    // Inside single quotes a quote is written twice: it's becomes 'it''s'.
    std::string quoted;
    // Inside double quotes, a double quote or backslash becomes a question mark, while a single
    // quote stays single.
    std::string label;
};

TEST(GnuplotText, QuotedForScriptAndDataFile) {
    const QuoteCase cases[] = {
        {"host", "'host'", "\"host\""},
        {"", "''", "\"\""},
        {"it's", "'it''s'", "\"it's\""},
        {"' noenhanced\n!id #", "''' noenhanced !id #'", "\"' noenhanced !id #\""},
        {"say \"hi\" \\", "'say \"hi\" \\'", "\"say ?hi? ?\""},
        {"`touch F` @macro", "'`touch F` @macro'", "\"`touch F` @macro\""},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(gnuplot_quoted(c.text, 0), c.quoted) << c.text;
        EXPECT_EQ(gnuplot_data_label(c.text, 0), c.label) << c.text;
    }
    // The limit is on the text shown: the doubled quotes come on top.
    EXPECT_EQ(gnuplot_quoted("''''''", 4), "'''...'");
}

}  // namespace

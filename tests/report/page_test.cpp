// The page of plot --html from what plot drew: its sections in order, the
// quick runs' heading once, the memory note only for a memory run shown,
// the sets' numbers kept when some are not selected, and every text of a
// record escaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/commands/drawn_runs.h"
#include "report/commands/page.h"

namespace {

// Builds small pages from made-up records and searches the HTML for what must and must not be
// there. record_of makes a completed run with one transfer row, whichever program is named.
// PageFixture gathers such records into sets, puts null for those not selected, takes the drawn
// runs from the rest and ties them into a PageData. The tests add pictures where they need them,
// then call page_html.
Json record_of(const std::string& program) {
    Json record = {{"schema_version", 1},   {"program", program},
                   {"status", "completed"}, {"verdict", "End of test"},
                   {"host", "box"},         {"start_time", "2026-12-26T01:00:00+00:00"}};
    record["figures"]["transfers"] = {
        {"units", {{"mbps", "MB/s"}}},
        {"rows", {{{"kb_used", 4}, {"operation", "copy"}, {"type", "Dble"}, {"mbps", 1000.0}}}}};
    return record;
}

// One set of one run per program; `selected` the sets' numbers shown.
struct PageFixture {
    // sets points into gathered, and data points to sets and drawn, so these members have to stay
    // where they are: a copied fixture would keep pointers into the old one. gathered gets its
    // full size before the first address is taken.
    std::vector<SetGather> gathered;
    std::vector<const SetGather*> sets;
    ReportInput drawn;
    PageData data;

    PageFixture(const std::vector<std::string>& programs, const std::vector<int>& selected)
        : gathered(programs.size()) {
        for (size_t i = 0; i < programs.size(); ++i) {
            set_gather_begin(&gathered[i]);
            ReportRun run{record_of(programs[i]), "results.jsonl", (int)i + 1, 0};
            set_gather_add(&gathered[i], &run, (int)i + 1);
        }
        for (size_t i = 0; i < programs.size(); ++i) {
            const bool shown =
                std::find(selected.begin(), selected.end(), (int)i + 1) != selected.end();
            // A null holds the place of a set not shown, so position + 1 stays the set's number:
            // selecting 2 of three gives null, set 2, null.
            sets.push_back(shown ? &gathered[i] : nullptr);
        }
        drawn = drawn_runs(sets);
        data.drawn = &drawn;
        data.sets = &sets;
        data.runs = selected;
    }
};

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Goes on one character after a hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(Page, SectionsInOrderAndTheQuickHeadingOnce) {
    PageFixture page({"RamXfer"}, {1});
    // A picture is a heading, its SVG and 1 for a quick run. Two quick ones are given so that a
    // heading written per picture would be counted twice.
    page.data.pictures = {{"full picture", "<svg>a</svg>", 0},
                          {"quick one", "<?xml version=\"1.0\"?>\n<svg>b</svg>", 1},
                          {"quick two", "<svg>c</svg>", 1}};
    const std::string html = page_html(page.data);
    const char* const order[] = {"<h1>",
                                 "<h2>Runs</h2>",
                                 "<table class=\"facts\">",
                                 "<h2>full picture</h2>",
                                 "<h2>Quick runs, drawn apart from the full runs</h2>",
                                 "<h2>quick one</h2>",
                                 "<h2>quick two</h2>",
                                 "<h2>Rates</h2>",
                                 "</body></html>\n"};
    size_t last = 0;
    for (const char* part : order) {
        // Searches from the previous hit on, so a part that stands earlier is not found. A missing
        // part leaves last as it was, and the parts after it are still checked.
        const size_t at = html.find(part, last);
        EXPECT_NE(at, std::string::npos) << part << " missing or out of order";
        if (at != std::string::npos) last = at;
    }
    EXPECT_EQ(count_of(html, "Quick runs, drawn apart"), 1u);
    // The SVG goes in as gnuplot wrote it, without its XML prolog.
    EXPECT_EQ(html.find("<?xml"), std::string::npos);
    EXPECT_NE(html.find("<div class=\"chart\"><svg>b</svg></div>"), std::string::npos);

    page.data.pictures = {{"full picture", "<svg>a</svg>", 0}};
    EXPECT_EQ(page_html(page.data).find("Quick runs"), std::string::npos);
}

TEST(Page, TheMemoryNoteOnlyForAMemoryRunShown) {
    const struct {
        std::vector<std::string> programs;
        std::vector<int> selected;
        bool note;
    } cases[] = {
        {{"RamXfer"}, {1}, true},
        {{"Loops", "RamXferOMP"}, {1, 2}, true},
        {{"Loops"}, {1}, false},
        {{"RamXfer", "Loops"}, {2}, false},  // the memory run is not selected
    };
    for (const auto& c : cases) {
        PageFixture page(c.programs, c.selected);
        EXPECT_EQ(page_html(page.data).find("Sizes are in KB of 1000 bytes") != std::string::npos,
                  c.note)
            << c.programs[0] << ", " << c.selected.size() << " selected";
    }
}

TEST(Page, SetsNotSelectedKeepTheOthersNumbers) {
    PageFixture page({"RamXfer", "RamXfer", "RamXfer"}, {2});
    const std::string html = page_html(page.data);
    EXPECT_NE(html.find("<tr><td>2</td>"), std::string::npos);
    EXPECT_EQ(html.find("<tr><td>1</td>"), std::string::npos);
    EXPECT_EQ(html.find("<tr><td>3</td>"), std::string::npos);
    // One heading for three gathered sets: those passed as null get none.
    EXPECT_EQ(count_of(html, "<h3>"), 1u);
    EXPECT_NE(html.find("<h3>run 2 RamXfer"), std::string::npos);
}

TEST(Page, EveryTextOfARecordIsEscaped) {
    PageFixture page({"<b>x&y</b>"}, {1});
    page.data.pictures = {{"heading <i>", "<svg>a</svg>", 0}};
    const std::string html = page_html(page.data);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    // The ampersand has to be escaped before the angle brackets or in the same pass; done
    // afterwards, &lt; would turn into &amp;lt;.
    EXPECT_NE(html.find("&lt;b&gt;x&amp;y&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(html.find("<h2>heading &lt;i&gt;</h2>"), std::string::npos);
    EXPECT_EQ(html_escaped("a<b>&c"), "a&lt;b&gt;&amp;c");
}

}  // namespace

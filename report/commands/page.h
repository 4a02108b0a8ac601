// plot --html: one self-contained page of the drawn runs (drawn_runs.h),
// with the list of the sets, each run's facts, the pictures plot drew
// (their SVG inline) and each run's rates as tables. Every text of a
// record on it is escaped.
//
// The page is a row of sections, each made by a function of page.cpp from
// PageData alone and called in order by page_html: a new section is one
// such function and one call line there.
#pragma once
#include <string>
#include <vector>

#include "report/commands/show.h"
#include "report/model/records.h"

// A picture as plot drew it: its heading on the page and the SVG that
// gnuplot wrote.
struct PagePicture {
    std::string heading;
    std::string svg;
    int quick;  // 1: a picture of quick runs, under a heading of their own
};

struct PageData {
    const ReportInput* drawn;                   // drawn_runs(*sets): run N is set N
    const std::vector<const SetGather*>* sets;  // sets[N - 1] is set N, nullptr when not selected
    std::vector<int> runs;                      // the sets selected, by number, in order
    std::vector<PagePicture> pictures;          // in the order drawn
    std::string roofline;                       // the roofline's section, "" when none
    std::string history;                        // the history's section, "" when none
};

// The page, whole.
std::string page_html(const PageData& data);

// `text` with <, > and & as HTML character references.
std::string html_escaped(const std::string& text);

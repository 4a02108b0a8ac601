#include "report/commands/list.h"

#include "report/model/list_lines.h"
#include "report/model/sets.h"

std::string list_text(const ReportInput& input) {
    std::string out = list_heading();
    ListNotes notes;
    list_notes_begin(&notes);
    const SetGrouping grouping = group_sets(input);
    for (size_t i = 0; i < grouping.sets.size(); ++i) {
        SetLine line;
        set_line_begin(&line);
        for (int run : grouping.sets[i].runs) set_line_add(&line, input.runs[(size_t)run - 1]);
        out += set_line_text(line, (int)i + 1, &notes);
    }
    return out + list_footer(notes);
}

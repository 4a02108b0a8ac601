/*
 * Prints one line per set of runs, either from a complete input or while runs are still being
 * read. Streaming needs list_stream_begin, list_stream_run for each run, then list_stream_flush
 * and list_stream_footer, all sharing one ListStream. Its queue holds consecutive sets: entry i is
 * set held_from + i.
 */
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

void list_stream_begin(ListStream* list) {
    list->held_lines.clear();
    list->held_from = 0;
    list->held_limited = 0;
    list_notes_begin(&list->notes);
}

void list_stream_run(ListStream* list, SetGrouping* grouping, const ReportRun& run, int index,
                     int set, FILE* out) {
    if (index == 1) fputs(list_heading().c_str(), out);
    const int grouped = !grouping->sets[(size_t)set - 1].series.empty();
    std::deque<SetLine>& held = list->held_lines;
    // Once a set is held, runs without a series wait behind it too, which keeps the lines in set
    // order.
    if (held.empty() && !grouped) {
        fputs(list_line(run, set, &list->notes).c_str(), out);
        return;
    }
    if (held.empty()) list->held_from = set;
    // With held_from 7 and three lines held, set 10 gives 3 and opens a new line, while set 8
    // gives 1 and joins an existing one. New sets must therefore arrive numbered without gaps.
    if (set - list->held_from == (int)held.size()) {
        held.emplace_back();
        set_line_begin(&held.back());
    }
    set_line_add(&held[(size_t)(set - list->held_from)], run);
    if (held.size() > (size_t)list_max_held_sets) {
        if (!list->held_limited)
            fprintf(stderr,
                    "suite-report: more than %d sets wait for runs of their series; "
                    "the oldest are listed as they are, a later run of one is a set "
                    "of its own\n",
                    list_max_held_sets);
        list->held_limited = 1;
        fputs(set_line_text(held.front(), list->held_from, &list->notes).c_str(), out);
        // Closed so that no later run joins a set already printed; its index here would be
        // negative.
        close_set(grouping, list->held_from);
        held.pop_front();
        ++list->held_from;
    }
}

void list_stream_flush(ListStream* list, FILE* out) {
    for (size_t i = 0; i < list->held_lines.size(); ++i)
        fputs(set_line_text(list->held_lines[i], list->held_from + (int)i, &list->notes).c_str(),
              out);
    list->held_lines.clear();
}

void list_stream_footer(const ListStream& list, FILE* out) {
    fputs(list_footer(list.notes).c_str(), out);
}

/*
 * Picks the size of an OpenMP team from a short measurement at start-up, puts the choice into
 * words, reads those words back and judges whether a run was disturbed. openmp_team_choose fills
 * the shared OpenMpTeam record; openmp_watch_start, openmp_watch_disturbed and openmp_team_warning
 * then use it in that order. The rules themselves take their input as arguments and leave the
 * record alone. Writer and reader share the text tables, so a changed wording also stops older
 * lines from being read back.
 */
#include "support/openmp_team.h"

#include <stdio.h>
#include <stdlib.h>

// Static storage starts as zeros, so `chosen` is 0 and the watch functions do nothing until
// openmp_team_choose has run.
OpenMpTeamRecord OpenMpTeam;

namespace {

// How long the busy processors are measured at start-up. The counters tick
// 100 times a second, so 100 ms gives each processor ten ticks: one busy
// program shows as 1.0 within a tenth, and the start waits only a little.
const int32_t busy_sample_ms = 100;

// The texts of the team line and the closing warning, and the names the
// run record gives the same facts. A text is written and read back
// (team_line_read) through the same entry: "%d" stands for a number, "%s"
// for the plural "s" of the number before it.
struct TeamText {
    const char* name;                 // in the run record
    const char* text;                 // in the line; "" for none
    // A null pointer means that the slot has no field: entry_numbers gives 0 for it and
    // match_clause stores nothing.
    int32_t TeamChoice::*numbers[2];  // what the text's "%d" stand for
};

const char line_head[] = "OpenMP %d thread%s";
const char line_asked[] = " (%d asked)";
const char clause_separator[] = ", ";

// Indexed by TeamReason, so the rows must keep the order of the enum. A missing row would be
// filled with null pointers, which the text functions dereference.
const TeamText reason_texts[team_reason_count] = {
    {"all processors", "", {nullptr, nullptr}},
    {"processors free of other work",
     "%d of %d CPUs busy with other work",
     {&TeamChoice::busy, &TeamChoice::cpus}},
    {"CPU quota",
     "limited by a CPU quota of %d of %d CPUs",
     {&TeamChoice::quota, &TeamChoice::cpus}},
    {"OMP_NUM_THREADS", "set by OMP_NUM_THREADS", {nullptr, nullptr}},
};

// Indexed by TeamLimit, in the order of that enum. These texts hold no numbers, and team_line
// appends them without expanding them.
const TeamText limit_texts[team_limit_count] = {
    {"", "", {nullptr, nullptr}},
    {"OMP_THREAD_LIMIT", "limited by OMP_THREAD_LIMIT", {nullptr, nullptr}},
    {"OMP_DYNAMIC", "reduced by OMP_DYNAMIC", {nullptr, nullptr}},
    {"OMP_MAX_ACTIVE_LEVELS", "limited by OMP_MAX_ACTIVE_LEVELS", {nullptr, nullptr}},
    {"OpenMP run time", "changed by the OpenMP run time", {nullptr, nullptr}},
};

// The oversubscribed warning's numbers are the team's threads and its
// processors (team_processors), given by hand.
const TeamText disturbance_texts[team_disturbance_count] = {
    {"", "", {nullptr, nullptr}},
    {"other programs",
     "Warning: other programs used the processors during this run; these figures are low",
     {nullptr, nullptr}},
    {"team larger than its processors",
     "Warning: the team has %d threads for %d processor%s: these figures are low",
     {nullptr, nullptr}},
};

// `text` with its "%d" replaced by the numbers in order.
std::string expand(const char* text, const int32_t* numbers) {
    std::string out;
    int used = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(numbers[used++]);
            ++p;
        } else if (p[0] == '%' && p[1] == 's') {
            // The plural looks back at the last number written: 1 gives "1 thread", while 0 and 2
            // give "0 threads" and "2 threads".
            if (used == 0 || numbers[used - 1] != 1) out += 's';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Matches `text` from *at against a text of the tables: the numbers go to
// `numbers` (as many as the text has "%d"). Moves *at past the match and
// returns 1, or returns 0 and leaves *at.
int match(const std::string& line, size_t* at, const char* text, int32_t* numbers) {
    // Works on a copy of the position, so a failed match leaves *at alone; numbers read before the
    // failure may already be stored.
    size_t i = *at;
    int used = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            int64_t value = 0;
            const size_t start = i;
            // Ten digits are enough for 2147483647 and cannot overflow the 64-bit value. An
            // eleventh digit stays in the line, where it fails against the next character of the
            // text.
            while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - start < 10) {
                value = value * 10 + (line[i] - '0');
                ++i;
            }
            if (i == start || value > 0x7FFFFFFF) return 0;
            numbers[used++] = (int32_t)value;
            ++p;
        } else if (p[0] == '%' && p[1] == 's') {
            // Demands the same plural that expand writes: "1 thread" matches, "2 thread" does not.
            const int plural = used == 0 || numbers[used - 1] != 1;
            if (plural) {
                if (i >= line.size() || line[i] != 's') return 0;
                ++i;
            }
            ++p;
        } else {
            if (i >= line.size() || line[i] != *p) return 0;
            ++i;
        }
    }
    *at = i;
    return 1;
}

// The numbers an entry's text stands for, from a choice.
void entry_numbers(const TeamText& entry, const TeamChoice& choice, int32_t* numbers) {
    for (int i = 0; i < 2; ++i) numbers[i] = entry.numbers[i] ? choice.*entry.numbers[i] : 0;
}

// The clause of one entry at *at ("" entries never match), its numbers
// stored into the choice.
int match_clause(const std::string& line, size_t* at, const TeamText& entry, TeamChoice* out) {
    // An empty text would match right after the separator and so swallow the ", " that belongs to
    // the next clause.
    if (entry.text[0] == '\0') return 0;
    size_t i = *at;
    int32_t numbers[2] = {0, 0};
    // Both parts must match before a number or the position is stored, so a failed try leaves the
    // caller free to test the next entry.
    if (!match(line, &i, clause_separator, numbers) || !match(line, &i, entry.text, numbers))
        return 0;
    for (int k = 0; k < 2; ++k)
        if (entry.numbers[k]) out->*entry.numbers[k] = numbers[k];
    *at = i;
    return 1;
}

int is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

const char* name_of(const TeamText* table, int32_t count, int32_t index) {
    return index >= 0 && index < count ? table[index].name : "";
}

}  // namespace

int32_t parse_omp_num_threads(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (is_blank(*p)) ++p;
    if (*p < '0' || *p > '9') return 0;
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops growing once past the 32-bit range, so a long row of digits cannot overflow; the
        // value stays too large and is rejected below.
        if (value <= 0x7FFFFFFF) value = value * 10 + (*p - '0');
        ++p;
    }
    while (is_blank(*p)) ++p;
    // Only the outermost level counts: "4,2" gives 4, while "4x" is refused as a whole.
    if (*p != '\0' && *p != ',') return 0;
    if (value < 1 || value > 0x7FFFFFFF) return 0;
    return (int32_t)value;
}

TeamChoice choose_team_size(const TeamInputs& in) {
    TeamChoice out;
    out.cpus = in.affinity_count < 1 ? 1 : in.affinity_count;
    // Held within 0 and cpus, so the subtraction below cannot go negative or exceed the processor
    // count.
    out.busy = in.busy < 0 ? 0 : (in.busy > out.cpus ? out.cpus : in.busy);
    out.quota = in.quota < 0 ? 0 : in.quota;
    out.limit = TEAM_AS_ASKED;
    const int32_t asked = parse_omp_num_threads(in.omp_num_threads);
    // A size from the environment is not cut to the processors or the quota. Both stay in the
    // choice, so team_disturbance can still find the team too large.
    if (asked > 0) {
        out.threads = out.asked = asked;
        out.reason = TEAM_ENVIRONMENT;
        return out;
    }
    out.threads = out.cpus - out.busy;
    out.reason = out.busy > 0 ? TEAM_LESS_BUSY : TEAM_ALL_PROCESSORS;
    // The quota becomes the reason only when it is the tighter bound. With 16 processors and 3
    // busy, 13 are left: a quota of 8 gives 8 threads, a quota of 14 changes nothing.
    if (out.quota > 0 && out.quota < out.threads) {
        out.threads = out.quota;
        out.reason = TEAM_CPU_QUOTA;
    }
    // With all processors busy the difference is 0; the team still gets one thread and keeps its
    // reason.
    if (out.threads < 1) out.threads = 1;
    out.asked = out.threads;
    return out;
}

int32_t team_limit(int32_t asked, int32_t counted, int32_t thread_limit, int dynamic,
                   int32_t max_active_levels) {
    if (counted == asked) return TEAM_AS_ASKED;
    // The order of the tests decides which setting is named when several fit. With 8 asked, a
    // thread limit of 2 and 2 counted, the limit is named even if dynamic is set; with 3 counted
    // under a limit of 4, dynamic is.
    if (max_active_levels < 1 && counted == 1) return TEAM_ACTIVE_LEVELS;
    if (thread_limit > 0 && thread_limit < asked && counted == thread_limit)
        return TEAM_THREAD_LIMIT;
    if (dynamic && counted < asked) return TEAM_DYNAMIC;
    return TEAM_RUN_TIME;
}

int32_t busy_processor_count(double others, int32_t cpus) {
    // Written as a negation so that a NaN also gives 0.
    if (!(others > 0.0)) return 0;
    // Adding 0.75 and cutting the fraction rounds up from a quarter: 1.2 becomes 1, 1.25 becomes
    // 2. The cap comes before the cast, so a huge value never reaches the conversion.
    const double rounded = others + 0.75;
    if (rounded >= (double)cpus) return cpus;
    return (int32_t)rounded;
}

double others_busy_processors(const ProcessorTimes& from, const ProcessorTimes& to) {
    if (!from.valid || !to.valid || from.cpus != to.cpus || to.cpus < 1) return 0.0;
    // The total is summed over the processors, so dividing by their number gives wall time. For 4
    // processors, 0.4 s in total is 0.1 s elapsed; 0.25 s busy less 0.05 s of our own then makes 2
    // processors.
    const double elapsed = (to.total_seconds - from.total_seconds) / to.cpus;
    if (!(elapsed > 0.0)) return 0.0;
    const double others =
        (to.busy_seconds - from.busy_seconds) - (to.own_seconds - from.own_seconds);
    // Our own time can come out above the busy time; the negative rest counts as no other work.
    return others > 0.0 ? others / elapsed : 0.0;
}

int run_disturbed(double others, int32_t cpus, int32_t threads) {
    // The 0.5 is the value of busy_margin and must change with it. On 16 processors, a team of 12
    // leaves 4 free and is disturbed above 4.5.
    return others > (double)(cpus - threads) + 0.5;
}

BusyWindow busy_window(const ProcessorTimes& from, const ProcessorTimes& to) {
    BusyWindow window = {0.0, 0.0, 0, 0.0};
    window.others = others_busy_processors(from, to);
    // An `others` of 0.0 looks the same for an idle machine and for unusable readings. Returning
    // here leaves seconds and cpus at 0, which makes busy_window_judged refuse the window.
    if (!from.valid || !to.valid || from.cpus != to.cpus || to.cpus < 1) return window;
    window.seconds = (to.total_seconds - from.total_seconds) / to.cpus;
    window.cpus = to.cpus;
    window.tick_seconds = to.tick_seconds;
    return window;
}

double busy_window_grain(const BusyWindow& window) {
    if (!(window.seconds > 0.0)) return 0.0;
    return 2.0 * window.cpus * window.tick_seconds / window.seconds;
}

int busy_window_judged(const BusyWindow& window) {
    // The seconds need their own test, since busy_window_grain returns 0.0 for an empty window and
    // that would pass as perfectly fine.
    if (window.cpus < 1 || !(window.tick_seconds > 0.0) || !(window.seconds > 0.0)) return 0;
    // The bound is 0.125 of a processor. With 4 processors and ticks of 0.01 s, a window of 1 s
    // has a grain of 0.08 and is judged; one of 0.5 s has 0.16 and is not.
    return busy_window_grain(window) <= busy_margin / 4.0;
}

int32_t team_processors(const TeamChoice& choice) {
    const int32_t cpus = choice.cpus < 1 ? 1 : choice.cpus;
    return choice.quota > 0 && choice.quota < cpus ? choice.quota : cpus;
}

int32_t team_disturbance(const TeamChoice& choice, const BusyWindow& run) {
    // Tested before the window, because this verdict needs no measurement. choose_team_size gives
    // such a size only when it comes from OMP_NUM_THREADS.
    if (choice.threads > team_processors(choice)) return TEAM_OVERSUBSCRIBED;
    if (!busy_window_judged(run)) return TEAM_UNDISTURBED;
    return run_disturbed(run.others, choice.cpus, choice.threads) ? TEAM_OTHER_PROGRAMS
                                                                  : TEAM_UNDISTURBED;
}

std::string team_line(const TeamChoice& choice) {
    int32_t numbers[2] = {choice.threads, 0};
    std::string line = expand(line_head, numbers);
    // The asked size and the limit clause appear together or not at all; team_line_read rejects a
    // line that has just one of them.
    const int limited = choice.limit > TEAM_AS_ASKED && choice.limit < team_limit_count;
    if (limited) {
        numbers[0] = choice.asked;
        line += expand(line_asked, numbers);
    }
    if (choice.reason >= 0 && choice.reason < team_reason_count) {
        const TeamText& reason = reason_texts[choice.reason];
        // Overwrites both slots, so the asked size left in the first cannot slip into the reason.
        entry_numbers(reason, choice, numbers);
        if (reason.text[0] != '\0') line += clause_separator + expand(reason.text, numbers);
    }
    if (limited) line += clause_separator + std::string(limit_texts[choice.limit].text);
    return line;
}

std::string team_warning(const TeamChoice& choice, int32_t disturbance) {
    if (disturbance <= TEAM_UNDISTURBED || disturbance >= team_disturbance_count) return "";
    // In the order of the warning's numbers: 8 threads under a quota of 2 read "8 threads for 2
    // processors".
    const int32_t numbers[2] = {choice.threads, team_processors(choice)};
    return expand(disturbance_texts[disturbance].text, numbers);
}

const char* team_reason_name(int32_t reason) {
    return name_of(reason_texts, team_reason_count, reason);
}

const char* team_limit_name(int32_t limit) { return name_of(limit_texts, team_limit_count, limit); }

const char* team_disturbance_name(int32_t disturbance) {
    return name_of(disturbance_texts, team_disturbance_count, disturbance);
}

int team_line_read(const std::string& text, TeamChoice* out) {
    // Starts as TEAM_ALL_PROCESSORS and TEAM_AS_ASKED, the two values that write no clause, so a
    // bare "OpenMP 4 threads" reads back correctly.
    TeamChoice choice = {0, TEAM_ALL_PROCESSORS, 0, 0, 0, 0, TEAM_AS_ASKED};
    size_t at = 0;
    int32_t numbers[2] = {0, 0};
    if (!match(text, &at, line_head, numbers)) return 0;
    choice.threads = choice.asked = numbers[0];
    const int asked_given = match(text, &at, line_asked, numbers);
    if (asked_given) choice.asked = numbers[0];
    // The clauses are tried in the order team_line writes them, first one reason and then one
    // limit. Anything left over makes the line invalid, and *out is stored only after that check.
    for (int32_t r = 0; r < team_reason_count; ++r) {
        if (match_clause(text, &at, reason_texts[r], &choice)) {
            choice.reason = r;
            break;
        }
    }
    for (int32_t l = 0; l < team_limit_count; ++l) {
        if (match_clause(text, &at, limit_texts[l], &choice)) {
            choice.limit = l;
            break;
        }
    }
    // The size asked is stated exactly when the run time cut the team.
    if (at != text.size() || asked_given != (choice.limit != TEAM_AS_ASKED)) return 0;
    *out = choice;
    return 1;
}

int team_warning_read(const std::string& text, int32_t* disturbance) {
    for (int32_t d = TEAM_UNDISTURBED + 1; d < team_disturbance_count; ++d) {
        size_t at = 0;
        int32_t numbers[2] = {0, 0};
        // The whole text must be the warning, with nothing after it. Its numbers are matched but
        // not handed back.
        if (match(text, &at, disturbance_texts[d].text, numbers) && at == text.size()) {
            *disturbance = d;
            return 1;
        }
    }
    return 0;
}

int32_t openmp_team_choose(const ProcessorSet& processors) {
    OpenMpTeamRecord& T = OpenMpTeam;
    // The set is kept in the record so that the later readings of a run count the same processors
    // as this one.
    T.processors = processors;
    // The busy processors over a short pause of this thread: the program
    // has started nothing else yet, and its own time is left out anyway.
    ProcessorTimes before, after;
    processors_read_times(T.processors, &before);
    processors_pause(busy_sample_ms);
    processors_read_times(T.processors, &after);
    T.busy_at_start = others_busy_processors(before, after);

    TeamInputs in;
    in.affinity_count = T.processors.count;
    in.quota = processors_cgroup_quota("");
    in.busy = busy_processor_count(T.busy_at_start, T.processors.count);
    in.omp_num_threads = getenv("OMP_NUM_THREADS");
    T.choice = choose_team_size(in);
    T.chosen = 1;
    // Until openmp_watch_start takes a newer reading, a check measures from the end of this pause.
    T.watch_from = after;
    // With 0 the caller sets no size, which leaves OMP_NUM_THREADS to the run time, nested levels
    // included.
    return T.choice.reason == TEAM_ENVIRONMENT ? 0 : T.choice.threads;
}

const char* openmp_team_failure_text(int threads) {
    // The buffer is shared by all calls, so the next one overwrites the text returned before.
    static char text[256];
    snprintf(text, sizeof(text),
             " Cannot start %d OpenMP threads - nothing was measured or logged\n"
             " (see OMP_NUM_THREADS, OMP_STACKSIZE and the limits of ulimit)\n",
             threads);
    return text;
}

void openmp_watch_start() {
    if (!OpenMpTeam.chosen) return;
    // A run that ends without its check (cancelled) blames nothing.
    OpenMpTeam.disturbance = TEAM_UNDISTURBED;
    // Taken last, so that the window begins as close to the run as possible.
    processors_read_times(OpenMpTeam.processors, &OpenMpTeam.watch_from);
}

int openmp_watch_disturbed() {
    OpenMpTeamRecord& T = OpenMpTeam;
    if (!T.chosen) return 0;
    ProcessorTimes now;
    processors_read_times(T.processors, &now);
    // The starting reading is left as it was: a second check without a new start covers the whole
    // time since the same beginning.
    T.busy_during_run = busy_window(T.watch_from, now);
    T.disturbance = team_disturbance(T.choice, T.busy_during_run);
    return T.disturbance != TEAM_UNDISTURBED;
}

std::string openmp_team_warning() {
    if (!OpenMpTeam.chosen) return "";
    // Uses the verdict stored by the last openmp_watch_disturbed, so calling it before that check
    // gives "".
    return team_warning(OpenMpTeam.choice, OpenMpTeam.disturbance);
}

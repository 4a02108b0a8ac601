#include "support/run_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/file_access.h"
#include "platform/local_time.h"
#include "platform/machine_context.h"
#include "platform/machine_info.h"
#include "support/build_text.h"
#include "support/held_lock.h"
#include "support/openmp_team.h"
#include "support/run_place.h"
#include "support/sha256.h"
#include "support/system_info.h"

#ifndef SUITE_VERSION
#define SUITE_VERSION "unknown"
#endif
#ifndef SUITE_COMPILE_FLAGS
#define SUITE_COMPILE_FLAGS ""
#endif
#ifndef SUITE_TARGET
#define SUITE_TARGET "baseline"
#endif

const char run_record_file_name[] = "results.jsonl";
const char run_record_open_message[] = " Cannot open run record file results.jsonl";
const char run_record_write_message[] =
    " Error writing run record file results.jsonl - the record is incomplete";
const char run_record_series_variable[] = "SUITE_SERIES";
const char run_record_repetition_variable[] = "SUITE_REPETITION";

namespace {

using Json = nlohmann::ordered_json;

// The record of the run in progress. Built on the heap when a run begins,
// so nothing is constructed before main.
struct RunRecordState {
    const char* program;
    // The measured files' own options, nullptr when the program set none.
    const char* kernel_flags;
    Json* command_line;              // the arguments as given
    Json* record;                    // the run in progress, nullptr between runs
    FILE* file;                      // results.jsonl, open from begin to end
    Json* current_row;               // the row run_record_value_* fill
    std::string* text;               // the latest record's text, for tests
    const RunPlace* place_for_test;  // recorded instead of the reading, for tests
    const char* machine_root;        // the context's files below this root, for tests
    // The SHA-256 of the program's executable, read when the run began; ""
    // when it could not be read whole.
    char program_sha256[65];
};
RunRecordState RunRecordData = {"unknown", nullptr, nullptr, nullptr, nullptr,
                                nullptr,   nullptr, nullptr, "",      ""};

void now_text(char* out, int out_size) {
    const int64_t now = local_time_now();
    int64_t offset = 0;
    if (!local_time_utc_offset(now, &offset)) {
        snprintf(out, (size_t)out_size, "%s", "");
        return;
    }
    run_record_iso_time(now, offset, out, out_size);
}

Json load_average() {
    double load[3];
    if (!machine_load_average(load)) return nullptr;
    return Json::array({load[0], load[1], load[2]});
}

// Text as JSON: an empty reading is recorded as unknown (null).
Json text_or_null(const char* text) {
    if (text == nullptr || text[0] == '\0') return nullptr;
    return text;
}

void add_environment(const char* name, const char* value, void* context) {
    (*static_cast<Json*>(context))[name] = value;
}

// The team as the team line states it, and what the closing warning blamed.
Json openmp_part() {
    if (!OpenMpTeam.chosen) return nullptr;
    const TeamChoice& team = OpenMpTeam.choice;
    Json part;
    part["team_size"] = team.threads;
    part["threads_asked"] = team.asked;
    part["how_chosen"] = team_reason_name(team.reason);
    part["limited_by"] = text_or_null(team_limit_name(team.limit));
    part["disturbance"] = text_or_null(team_disturbance_name(OpenMpTeam.disturbance));
    Json variables = Json::object();
    machine_environment("OMP_", add_environment, &variables);
    part["environment"] = variables;
    return part;
}

Json count_or_null(int32_t count) { return count > 0 ? Json(count) : Json(nullptr); }

// What else can move the figures of one machine: the processor's microcode,
// SMT, the NUMA nodes and the last-level caches the run's processors span,
// and the kernel's mitigations (null where the system lists none, an empty
// object where each vulnerability reads "Not affected").
void context_part(const MachineReading& machine, const ProcessorSet& allowed, Json* processor,
                  Json* os) {
    static MachineContext context;  // some 5 KB: kept off the stack
    machine_read_context(RunRecordData.machine_root, allowed, &context);
    (*processor)["microcode"] = text_or_null(context.microcode);
    (*processor)["smt_active"] =
        context.smt_active < 0 ? Json(nullptr) : Json(context.smt_active == 1);
    (*processor)["numa_nodes"] = count_or_null(context.numa_nodes);
    (*processor)["last_level_caches"] = count_or_null(machine_last_level_caches(machine));
    if (!context.mitigations_known) {
        (*os)["mitigations"] = nullptr;
        return;
    }
    Json mitigations = Json::object();
    for (int i = 0; i < context.mitigation_count; ++i)
        mitigations[context.mitigations[i].name] = context.mitigations[i].text;
    (*os)["mitigations"] = mitigations;
}

// Where the run ran: the node, the Slurm job, the hypervisor and the
// control group's limit. The allowed processors go with the processor part.
void place_part(const RunPlace& place, Json* record) {
    (*record)["node"] = place.node;
    if (place.in_slurm_job) {
        Json slurm;
        slurm["job_id"] = text_or_null(place.job_id);
        slurm["array_job_id"] = text_or_null(place.array_job_id);
        slurm["array_task_id"] = text_or_null(place.array_task_id);
        slurm["cpus_per_task"] = count_or_null(place.cpus_per_task);
        slurm["cpus_on_node"] = count_or_null(place.cpus_on_node);
        (*record)["slurm"] = slurm;
    } else {
        (*record)["slurm"] = nullptr;
    }
    Json virtualisation;
    virtualisation["hypervisor"] = place.hypervisor != 0;
    virtualisation["vendor"] = text_or_null(place.hypervisor_vendor);
    virtualisation["product_name"] = text_or_null(place.product_name);
    (*record)["virtualisation"] = virtualisation;
    (*record)["cgroup_cpu_limit"] =
        place.cgroup_cpu_limit > 0.0 ? Json(place.cgroup_cpu_limit) : Json(nullptr);
}

void machine_part(Json* record) {
    MachineReading machine;
    machine_read(&machine);
    (*record)["host"] = machine.host;
    // The OpenMP run time may have bound the main thread to one processor:
    // the team's processors were read before that.
    ProcessorSet allowed;
    if (OpenMpTeam.chosen)
        allowed = OpenMpTeam.processors;
    else
        processors_read_affinity(&allowed);
    // How the allowed processors share each cache: the report's size bands
    // of an OpenMP team follow from it.
    machine_read_cache_sharing("", allowed, &machine);
    static RunPlace place;  // some 4 KB: kept off the stack
    if (RunRecordData.place_for_test != nullptr)
        place = *RunRecordData.place_for_test;
    else
        run_place_read(machine, allowed, &place);
    place_part(place, record);
    Json os;
    os["kernel_release"] = text_or_null(machine.kernel_release);
    os["distribution"] = text_or_null(machine.distribution);

    Json processor;
    processor["model_name"] = text_or_null(machine.model_name);
    processor["vendor"] = text_or_null(SystemInfo.vendor[0] == ' ' ? "" : SystemInfo.vendor);
    int32_t family = 0, model = 0, stepping = 0;
    run_record_cpuid_signature(SystemInfo.model_code, &family, &model, &stepping);
    processor["family"] = family;
    processor["model"] = model;
    processor["stepping"] = stepping;
    processor["logical_cpus"] = machine.logical_cpus;
    processor["available_cpus"] =
        OpenMpTeam.chosen ? OpenMpTeam.processors.count : machine.available_cpus;
    processor["allowed_cpus"] = text_or_null(place.allowed_cpus);
    Json caches = Json::array();
    for (int i = 0; i < machine.cache_count; ++i) {
        Json cache;
        cache["level"] = machine.caches[i].level;
        cache["type"] = machine.caches[i].type;
        cache["size_bytes"] = machine.caches[i].size_bytes;
        cache["instances"] =
            machine.caches[i].instances > 0 ? Json(machine.caches[i].instances) : Json(nullptr);
        caches.push_back(cache);
    }
    processor["caches"] = caches;
    context_part(machine, allowed, &processor, &os);
    (*record)["os"] = os;
    (*record)["processor"] = processor;

    Json memory;
    memory["total_bytes"] = machine.memory_total;
    memory["available_bytes"] = machine.memory_available;
    (*record)["memory"] = memory;
    Json power;
    power["governor"] = text_or_null(machine.governor);
    power["boost"] = machine.boost < 0 ? Json(nullptr) : Json(machine.boost == 1);
    (*record)["frequency"] = power;
    (*record)["transparent_huge_pages"] = text_or_null(machine.huge_pages);
}

// The series and repetition the starter of the program handed over; null
// when not given or not valid, and a warning for a text that is not valid.
void series_part(Json* record) {
    (*record)["series"] = nullptr;
    (*record)["repetition"] = nullptr;
    if (const char* series = getenv(run_record_series_variable)) {
        if (run_record_series_valid(series))
            (*record)["series"] = series;
        else
            fprintf(stderr,
                    "%s: %s is not 1 to %d characters of A-Z a-z 0-9 . _ : -, so the record's "
                    "series is null\n",
                    RunRecordData.program, run_record_series_variable, run_record_series_max);
    }
    if (const char* text = getenv(run_record_repetition_variable)) {
        const int64_t repetition = run_record_repetition_value(text);
        if (repetition > 0)
            (*record)["repetition"] = repetition;
        else
            fprintf(stderr,
                    "%s: %s is not a whole number from 1 to %lld, so the record's repetition is "
                    "null\n",
                    RunRecordData.program, run_record_repetition_variable,
                    (long long)run_record_repetition_max);
    }
}

Json* table(const char* name) {
    Json& figures = (*RunRecordData.record)["figures"];
    Json& entry = figures[name];
    if (!entry.contains("units")) entry["units"] = Json::object();
    if (!entry.contains("rows")) entry["rows"] = Json::array();
    return &entry;
}

void set_value(const char* column, const Json& value) {
    if (RunRecordData.current_row == nullptr) return;
    (*RunRecordData.current_row)[column] = value;
}

}  // namespace

void run_record_set_program(const char* program, int argc, const char* const* argv) {
    RunRecordData.program = program;
    if (RunRecordData.command_line == nullptr) RunRecordData.command_line = new Json();
    *RunRecordData.command_line = Json::array();
    for (int i = 0; i < argc; ++i) RunRecordData.command_line->push_back(argv[i]);
}

void run_record_set_kernel_flags(const char* flags) {
    RunRecordData.kernel_flags = flags != nullptr && flags[0] != '\0' ? flags : nullptr;
}

int run_record_begin(const char* log_name) {
    if (RunRecordData.file != nullptr) fclose(RunRecordData.file);
    // The logs' rule: no planted link followed, nothing but a regular file.
    RunRecordData.file = file_open_append(run_record_file_name);
    if (RunRecordData.file == nullptr) return 0;
    // Read once, before the run's start time is taken: the log's date,
    // taken right after, names the same second.
    sha256_of_own_executable(RunRecordData.program_sha256);
    delete RunRecordData.record;
    RunRecordData.record = new Json();
    RunRecordData.current_row = nullptr;
    Json& record = *RunRecordData.record;
    char time_text[64];
    now_text(time_text, sizeof(time_text));
    record["schema_version"] = run_record_schema_version;
    record["program"] = RunRecordData.program;
    record["suite_version"] = SUITE_VERSION;
    record["log_file"] = log_name;
    series_part(&record);
    record["start_time"] = time_text;
    record["end_time"] = nullptr;
    record["host"] = nullptr;
    record["node"] = nullptr;
    record["slurm"] = nullptr;
    record["command_line"] =
        RunRecordData.command_line != nullptr ? *RunRecordData.command_line : Json::array();
    record["settings"] = Json::object();
    // The context's places, filled when the run ends, so every record lists
    // its fields in the same order.
    static const char* const context_fields[] = {"os",
                                                 "processor",
                                                 "memory",
                                                 "frequency",
                                                 "transparent_huge_pages",
                                                 "virtualisation",
                                                 "cgroup_cpu_limit",
                                                 "load_average_start",
                                                 "load_average_end",
                                                 "measured_mhz",
                                                 "build",
                                                 "openmp"};
    for (const char* field : context_fields) record[field] = nullptr;
    record["load_average_start"] = load_average();
    record["figures"] = Json::object();
    return 1;
}

void run_record_setting_int(const char* name, int64_t value) {
    if (RunRecordData.record != nullptr) (*RunRecordData.record)["settings"][name] = value;
}

void run_record_setting_number(const char* name, double value) {
    if (RunRecordData.record != nullptr) (*RunRecordData.record)["settings"][name] = value;
}

void run_record_setting_text(const char* name, const char* value) {
    if (RunRecordData.record != nullptr) (*RunRecordData.record)["settings"][name] = value;
}

void run_record_unit(const char* table_name, const char* column, const char* unit) {
    if (RunRecordData.record == nullptr) return;
    (*table(table_name))["units"][column] = unit;
}

void run_record_row(const char* table_name) {
    if (RunRecordData.record == nullptr) return;
    Json& rows = (*table(table_name))["rows"];
    rows.push_back(Json::object());
    RunRecordData.current_row = &rows.back();
}

void run_record_value_int(const char* column, int64_t value) { set_value(column, value); }

void run_record_value_number(const char* column, double value) {
    // A figure that is no number (a rate over a time of zero) is not one.
    set_value(column, std::isfinite(value) ? Json(value) : Json(nullptr));
}

void run_record_value_text(const char* column, const char* value) { set_value(column, value); }

void run_record_value_flag(const char* column, int value) { set_value(column, value != 0); }

int run_record_end(const char* verdict, RunOutcome outcome, int log_complete) {
    if (RunRecordData.record == nullptr) return 1;
    Json& record = *RunRecordData.record;
    char time_text[64];
    now_text(time_text, sizeof(time_text));
    record["end_time"] = time_text;
    record["load_average_end"] = load_average();
    machine_part(&record);
    if (record["measured_mhz"].is_null())
        record["measured_mhz"] = run_record_mhz_from_line(SystemInfo.lines[2]);
    Json build;
    build["compiler"] = compiler_text();
    build["flags"] = SUITE_COMPILE_FLAGS;
    if (RunRecordData.kernel_flags != nullptr) build["kernel_flags"] = RunRecordData.kernel_flags;
    build["target"] = SUITE_TARGET;
    if (build_platform()[0] != '\0') build["platform"] = build_platform();
    build["program_sha256"] = text_or_null(RunRecordData.program_sha256);
    record["build"] = build;
    record["openmp"] = openmp_part();
    record["verdict"] = verdict;
    static const char* const outcome_names[] = {"completed", "cancelled", "failed"};
    record["status"] = outcome_names[outcome];
    record["log_complete"] = log_complete != 0;

    // Arguments and readings are not always valid UTF-8: replace, never stop.
    std::string line = record.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (RunRecordData.text == nullptr) RunRecordData.text = new std::string();
    *RunRecordData.text = line;
    line += '\n';
    // One write of the whole line, so runs that end together in one folder
    // append whole lines. Under the file's lock, the end of the file is the
    // end of the last record: a record cut short (a full disk, a file-size
    // limit) gets its newline first, so this one is a line of its own.
    int written = 0;
    if (RunRecordData.file != nullptr) {
        held_lock_take(RunRecordData.file, run_record_file_name);
        const int last = file_last_byte(RunRecordData.file);
        if (last >= 0 && last != '\n') line.insert(line.begin(), '\n');
        setvbuf(RunRecordData.file, nullptr, _IOFBF, line.size() + 1);
        written = fwrite(line.data(), 1, line.size(), RunRecordData.file) == line.size();
        written = fflush(RunRecordData.file) == 0 && written && !ferror(RunRecordData.file);
        written = fclose(RunRecordData.file) == 0 && written;
        RunRecordData.file = nullptr;
    }
    delete RunRecordData.record;
    RunRecordData.record = nullptr;
    RunRecordData.current_row = nullptr;
    return written;
}

void run_record_set_place_for_test(const RunPlace* place) { RunRecordData.place_for_test = place; }

void run_record_set_machine_root_for_test(const char* root) {
    RunRecordData.machine_root = root != nullptr ? root : "";
}

const char* run_record_text_for_test() {
    return RunRecordData.text != nullptr ? RunRecordData.text->c_str() : "";
}

void run_record_iso_time(int64_t epoch_seconds, int64_t offset_seconds, char* out, int out_size) {
    struct tm parts;
    if (!local_time_utc_parts(epoch_seconds + offset_seconds, &parts)) {
        snprintf(out, (size_t)out_size, "%s", "");
        return;
    }
    char sign = offset_seconds < 0 ? '-' : '+';
    int64_t offset = offset_seconds < 0 ? -offset_seconds : offset_seconds;
    snprintf(out, (size_t)out_size, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
             parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
             parts.tm_sec, sign, (int)(offset / 3600), (int)(offset % 3600 / 60));
}

void run_record_cpuid_signature(uint32_t eax, int32_t* family, int32_t* model, int32_t* stepping) {
    const int32_t base_family = (int32_t)((eax >> 8) & 0xF);
    const int32_t base_model = (int32_t)((eax >> 4) & 0xF);
    *stepping = (int32_t)(eax & 0xF);
    // The extended fields count only for the families that define them.
    *family = base_family == 0xF ? base_family + (int32_t)((eax >> 20) & 0xFF) : base_family;
    *model = (base_family == 0x6 || base_family == 0xF)
                 ? base_model + ((int32_t)((eax >> 16) & 0xF) << 4)
                 : base_model;
}

int64_t run_record_mhz_from_line(const char* line) {
    const char* unit = strstr(line, " MHz");
    if (unit == nullptr) return 0;
    const char* p = unit;
    while (p > line && p[-1] >= '0' && p[-1] <= '9') --p;
    if (p == unit) return 0;
    // The line may come from a log of another machine: a figure too long
    // for 64 bits is no clock anyone measured, so it reads as none.
    int64_t value = 0;
    for (; p < unit; ++p) {
        const int digit = *p - '0';
        if (value > (INT64_MAX - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

int run_record_series_valid(const char* text) {
    const size_t length = strlen(text);
    if (length < 1 || length > (size_t)run_record_series_max) return 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        const int allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '.' || c == '_' || c == ':' || c == '-';
        if (!allowed) return 0;
    }
    return 1;
}

int64_t run_record_repetition_value(const char* text) {
    // At most six digits, the first not a zero: no sign, space or exponent.
    if (text[0] < '1' || text[0] > '9') return 0;
    int64_t value = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (i >= 6 || text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value <= run_record_repetition_max ? value : 0;
}

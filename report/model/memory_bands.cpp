#include "report/model/memory_bands.h"

#include <algorithm>

#include "support/format_text.h"

namespace {

const char* const level_names[3] = {"L1", "L2", "L3"};

// The caches of a level the team reaches: one thread reaches one, a team
// at most one per thread. A level whose caches are not counted is one per
// thread for a core's own levels (L1, L2) and the one the system names
// for the shared level.
int caches_reached(const BandCache& cache, int level, int team) {
    if (team <= 1) return 1;
    if (cache.instances > 0) return std::min(team, cache.instances);
    return level < 2 ? team : 1;
}

std::string kb_text(double bytes) { return format_text("%.0f KB", bytes / 1000.0); }

}  // namespace

MemoryBands memory_bands_of(const BandInput& input) {
    MemoryBands bands = {
        band_rule_none, {0, 0, 0}, 0, input.team < 1 ? 1 : input.team, input.hypervisor};
    int levels = 0, counted = 1;
    for (int i = 0; i < 3; ++i) {
        const BandCache& cache = input.levels[i];
        if (cache.size_bytes <= 0) continue;
        ++levels;
        counted &= cache.instances > 0;
    }
    if (levels == 0) return bands;
    if (bands.team == 1)
        bands.rule = band_rule_team;
    else if (!input.sharing_recorded)
        bands.rule = band_rule_one_core;
    else if (!counted || input.hypervisor)
        bands.rule = band_rule_untold;
    else
        bands.rule = band_rule_team;
    double largest = 0, all = 0;
    for (int i = 0; i < 3; ++i) {
        const BandCache& cache = input.levels[i];
        if (cache.size_bytes <= 0) continue;
        const int reached =
            bands.rule == band_rule_one_core ? 1 : caches_reached(cache, i, bands.team);
        bands.edge[i] = cache.size_bytes * reached;
        largest = std::max(largest, bands.edge[i]);
        all += bands.edge[i];
    }
    // Told, the caches of each level hold the sizes up to its edge, and the
    // largest level what the caches hold together (as for one thread: the
    // smaller levels' contents are counted in the larger). Not told, the
    // team may reach more last-level caches than the system names.
    bands.memory_from = bands.rule == band_rule_untold ? 4 * all : largest;
    return bands;
}

std::string memory_band(const MemoryBands& bands, double bytes) {
    if (bands.rule == band_rule_none) return "all";
    for (int i = 0; i < 3; ++i)
        if (bands.edge[i] > 0 && bytes <= bands.edge[i]) return level_names[i];
    return bytes > bands.memory_from ? "memory" : "cache or memory";
}

std::string memory_bands_text(const MemoryBands& bands) {
    if (bands.rule == band_rule_none) return "";
    std::string text;
    double top = 0;
    for (int i = 0; i < 3; ++i) {
        if (bands.edge[i] <= top) continue;  // a level no larger than the one below holds none
        text += (text.empty() ? "" : ", ") + std::string(level_names[i]) + " to " +
                kb_text(bands.edge[i]);
        top = bands.edge[i];
    }
    if (bands.memory_from > top) text += ", cache or memory to " + kb_text(bands.memory_from);
    return text + ", memory above";
}

std::string memory_bands_note(const MemoryBands& bands) {
    if (bands.rule == band_rule_one_core)
        return "bands by one core's caches: the record does not say how the team shares them";
    if (bands.rule == band_rule_untold)
        return bands.hypervisor
                   ? "a virtual machine does not tell which caches its processors share: "
                     "memory only above 4 x the caches named"
                   : "the system did not tell how the processors share the caches: "
                     "memory only above 4 x the caches named";
    return "";
}

BandInput memory_band_input(const Json& record) {
    BandInput input = {1, {{0, 0}, {0, 0}, {0, 0}}, 0, 0};
    const Json& openmp = json_member(record, "openmp");
    if (json_has_number(openmp, "team_size") && json_number(openmp, "team_size") >= 1)
        input.team = (int)std::min(json_number(openmp, "team_size"), 1e6);
    const Json& hypervisor = json_member(json_member(record, "virtualisation"), "hypervisor");
    input.hypervisor = hypervisor.is_boolean() && hypervisor.get<bool>();
    const Json& caches = json_member(json_member(record, "processor"), "caches");
    if (!caches.is_array()) return input;
    for (const Json& cache : caches) {
        if (!cache.is_object()) continue;
        const int level = (int)json_number(cache, "level");
        if (level < 1 || level > 3 || json_text(cache, "type") == "Instruction") continue;
        BandCache& band = input.levels[level - 1];
        band.size_bytes = json_number(cache, "size_bytes");
        if (!(band.size_bytes > 0)) band.size_bytes = 0;
        band.size_bytes = std::min(band.size_bytes, 1e15);  // a petabyte: no real cache
        // A member a record from before the sharing was read has not; null
        // when the system did not say.
        if (cache.contains("instances")) input.sharing_recorded = 1;
        band.instances = json_has_number(cache, "instances") && json_number(cache, "instances") >= 1
                             ? (int)std::min(json_number(cache, "instances"), 1e6)
                             : 0;
    }
    return input;
}

MemoryBands record_memory_bands(const Json& record) {
    return memory_bands_of(memory_band_input(record));
}

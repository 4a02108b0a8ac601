/*
 * Turns the names given, or none, into a list of paths to read. Names given win over the defaults,
 * and the working directory wins over results/. Opening the files is left to the reader.
 */
#include "report/read/input_files.h"

#include "platform/file_access.h"

const char* const report_default_files[report_default_file_count] = {
    "results.jsonl", "LLloops.txt", "XferMBPS.txt", "OpenMPLog.txt", "CPULog.txt"};

std::vector<std::string> input_files(const std::vector<std::string>& files, std::string* folder) {
    folder->clear();
    if (!files.empty()) return files;
    // The first prefix with anything present wins, so the two places never mix: a lone CPULog.txt
    // here hides all of results/.
    for (const char* prefix : {"", "results/"}) {
        std::vector<std::string> present;
        for (const char* name : report_default_files) {
            const std::string path = std::string(prefix) + name;
            int exists = 0;
            file_is_regular(path.c_str(), &exists);
            // Tests `exists`, not the result, so a default name that is there but not regular is
            // still listed.
            if (exists) present.push_back(path);
        }
        if (present.empty()) continue;
        *folder = prefix;
        return present;
    }
    return {};
}

std::vector<std::string> folder_input_files(const std::string& folder) {
    std::vector<std::string> files;
    for (const char* name : report_default_files) {
        const std::string path = folder + "/" + name;
        int there = 0;
        if (file_is_regular(path.c_str(), &there)) files.push_back(path);
    }
    return files;
}

std::vector<std::string> record_files(const std::vector<std::string>& items, std::string* folder) {
    folder->clear();
    std::vector<std::string> files;
    for (const std::string& item : items) {
        int exists = 0;
        // Only something present but not regular is taken for a folder.
        if (file_is_regular(item.c_str(), &exists) || !exists) {
            files.push_back(item);
            continue;
        }
        // "runs//" gives "runs/results.jsonl"; the size check keeps "/" from becoming empty.
        std::string named = item;
        while (named.size() > 1 && named.back() == '/') named.pop_back();
        files.push_back(named + "/results.jsonl");
    }
    if (!items.empty()) return files;
    int here = 0, there = 0;
    if (file_is_regular("results.jsonl", &here) || here) return {"results.jsonl"};
    if (file_is_regular("results/results.jsonl", &there)) {
        *folder = "results/";
        return {"results/results.jsonl"};
    }
    // Named though absent, so the list is never empty.
    return {"results.jsonl"};
}

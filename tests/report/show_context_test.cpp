// suite-report show of the context that moves a machine's figures: the
// microcode, SMT, NUMA nodes, mitigations, the executable's checksum and the
// last-level caches, each where show prints the machine's facts, and
// nothing new for an older record or a field of the wrong type.
#include <gtest/gtest.h>

#include <string>

#include "tests/report/report_fixtures.h"

namespace {

using namespace report_test;

// Wraps the given members in one RamXfer record of host box, reads it as a results.jsonl line and
// returns what show prints for that run. Unless exactly one run is read, the fixed text "no run
// read" comes back instead of an index into an empty list.
std::string shown(const std::string& fields) {
    std::string line =
        std::string(R"({"schema_version":1,"program":"RamXfer","host":"box",)") + fields + "}";
    // The raw strings of the tests span several lines, but the format holds one record per line.
    // Their line breaks lie only between JSON tokens, so a blank in their place leaves the values
    // as they were.
    for (char& ch : line)
        if (ch == '\n') ch = ' ';
    ReportInput input = read(line + "\n", "results.jsonl");
    if (input.runs.size() != 1) return "no run read";
    return show_text(input.runs[0], 1);
}

const char sha[] = "7b47eaa6a22a24455e667c0e55e255c2d483032d958f34d3af83cc95bd6c2831";

TEST(ShowContext, TheNewFieldsBesideTheMachinesFacts) {
    const std::string text =
        shown(std::string(R"("processor":{"model_name":"AMD EPYC","microcode":"0xb002116",
          "smt_active":true,"numa_nodes":2,"last_level_caches":2,
          "caches":[{"level":3,"type":"Unified","size_bytes":33554432,"instances":2}]},
          "os":{"distribution":"Debian 12","mitigations":{"spectre_v2":"Mitigation: Retpolines",
          "tsa":"Vulnerable"}},
          "build":{"compiler":"GCC 12","flags":"-O2","target":"baseline",
          "kernel_flags":"-O3","program_sha256":")") +
              sha + R"("})");
    // Each entry is a block of neighbouring lines searched for as a whole, so a new line must
    // directly follow the machine fact it belongs to. The cache of 33554432 bytes is 33554432 /
    // 1024 = 32768 KiB, and its two instances give "x 2".
    const std::string expected[] = {
        "  processor     AMD EPYC\n"
        "  microcode     0xb002116\n"
        "  SMT           on\n"
        "  NUMA nodes    2\n",
        "  system        Debian 12\n"
        "  mitigations   spectre_v2 (Mitigation: Retpolines), tsa (Vulnerable)\n",
        "  kernel flags  -O3\n"
        "  sha256        " +
            std::string(sha) + "\n",
        "  caches        L3 Unified 32768 KiB x 2\n"
        "  last level    2 caches spanned\n",
    };
    for (const std::string& lines : expected)
        EXPECT_NE(text.find(lines), std::string::npos) << lines << "\n" << text;
}

TEST(ShowContext, WhatTheRecordDoesNotSayAddsNoLine) {
    const std::string old_record =
        R"("processor":{"model_name":"AMD EPYC","caches":[]},"os":{"distribution":"Debian 12"},
          "build":{"compiler":"GCC 12","flags":"-O2","target":"baseline"})";
    // The baseline: the same record without any of the new fields.
    const std::string before = shown(old_record);
    struct Case {
        const char* what;
        const char* processor;  // the new fields of each part
        const char* os;
        const char* build;
    };
    const Case cases[] = {
        {"nulls",
         R"("microcode":null,"smt_active":null,"numa_nodes":null,"last_level_caches":null)",
         R"("mitigations":null)", R"("program_sha256":null)"},
        {"wrong types",
         R"("microcode":7,"smt_active":"yes","numa_nodes":"2","last_level_caches":[2])",
         R"("mitigations":["tsa"])", R"("program_sha256":{"a":1})"},
        {"mitigations that are no texts", "", R"("mitigations":{"tsa":5,"mds":null})", ""},
    };
    for (const Case& c : cases) {
        // The comma comes only with a field, as an empty part would otherwise leave a trailing
        // comma, which is not valid JSON.
        auto with = [](const char* fields) {
            return fields[0] != '\0' ? std::string(",") + fields : "";
        };
        const std::string record =
            std::string(R"("processor":{"model_name":"AMD EPYC","caches":[])") + with(c.processor) +
            R"(},"os":{"distribution":"Debian 12")" + with(c.os) +
            R"(},"build":{"compiler":"GCC 12","flags":"-O2","target":"baseline")" + with(c.build) +
            "}";
        // The whole text is compared, so a label without a value would fail too, not just a wrong
        // value.
        EXPECT_EQ(shown(record), before) << c.what;
    }
}

TEST(ShowContext, MitigationsNoneAndHostileOnes) {
    // An empty object says that no mitigations apply and prints a line, unlike the null above,
    // which prints none.
    EXPECT_NE(shown(R"("os":{"distribution":"Debian 12","mitigations":{}})")
                  .find("  mitigations   none (not affected)\n"),
              std::string::npos);
    // A record of another machine: its names and texts are escaped.
    const std::string text =
        shown(R"("os":{"mitigations":{"x\u001b]0;t\u0007":"Vulnerable\u001b[2J"}},
                 "processor":{"microcode":"0x1\u001b[2J"})");
    // The JSON escapes become real control bytes when parsed; the text expected here is a
    // printable backslash, x and two digits.
    EXPECT_NE(text.find("  mitigations   x\\x1b]0;t\\x07 (Vulnerable\\x1b[2J)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  microcode     0x1\\x1b[2J\n"), std::string::npos) << text;
    EXPECT_FALSE(has_raw_control(text));
    // A thousand vulnerabilities fold within 80 columns and stop at show's width.
    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += (many.empty() ? "" : ",") + std::string("\"v") + std::to_string(i) +
                "\":\"Vulnerable\"";
    const std::string folded = shown(R"("os":{"mitigations":{)" + many + "}}");
    for (const std::string& line : text_lines(folded)) EXPECT_LE(line.size(), 80u) << line;
    // An entry such as "v0 (Vulnerable), " takes at least 17 characters, so all thousand would
    // need over 17000: staying below 4000 shows that the list was cut.
    EXPECT_LT(folded.size(), 4000u);
}

}  // namespace

// The history command's line and run, kept apart from main.cpp's other
// commands.
#pragma once
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

struct HistoryArguments {
    std::vector<std::string> items;  // folders and results.jsonl files
    std::string node, program, plot_folder;
    double alpha;
    bool csv, json;
};

// Adds `history` to `app`, its values into *arguments.
CLI::App* add_history_command(CLI::App* app, HistoryArguments* arguments);
// Reads, prints and draws; returns the program's status.
int run_history_command(const HistoryArguments& arguments);

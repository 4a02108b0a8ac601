// Which files are read: those named, or the suite's own where none is.
#pragma once
#include <string>
#include <vector>

// The files read where no file is named: the run records and every log of
// the suite, as the programs write them in their working directory.
const int report_default_file_count = 5;
extern const char* const report_default_files[report_default_file_count];

// The files to read: those named; else the default files present in the
// working directory, or where it has none of them, in results/ (where
// scripts/run writes them). *folder is "results/" in that last case, ""
// otherwise, so that the caller can say where it reads.
std::vector<std::string> input_files(const std::vector<std::string>& files, std::string* folder);

// The default files of `folder` that are regular files, as "FOLDER/NAME".
std::vector<std::string> folder_input_files(const std::string& folder);

// The run records to read, for the commands that read no text log: each
// item a file (or a name that is not there, which the reader reports), or
// a folder, whose results.jsonl is read. With no item: results.jsonl here,
// else results/results.jsonl where that is there (*folder is "results/"
// then, "" otherwise, so that the caller can say where it reads).
std::vector<std::string> record_files(const std::vector<std::string>& items, std::string* folder);

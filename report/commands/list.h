// list: one line per set of runs (model/list_lines.h), the heading above
// them and the footer below.
#pragma once
#include <string>

#include "report/model/records.h"

std::string list_text(const ReportInput& input);

// Where a file named relative to the working directory really is.
#pragma once
#include <string>

// `name` as an absolute path: the working directory, a slash and the name
// ("/home/ann/runs/LLloops.txt"). An absolute name comes back unchanged; when
// the working directory cannot be read (it was removed) the name itself.
std::string path_in_working_directory(const char* name);

// The files of a command's pictures (plot, fleet --plot, roofline --plot,
// history --plot): every file is written new into a private folder inside
// the pictures folder, gnuplot runs there, and at the end each file made is
// renamed into the pictures folder, so a link planted under an output's
// name is replaced, never followed.
#pragma once
#include <string>
#include <vector>

struct PictureFiles {
    std::string folder;              // the pictures folder
    std::string work;                // the private folder inside it
    std::vector<std::string> ready;  // names in `work` to put into `folder`
    std::vector<std::string> stale;  // names to remove from `folder` (an old .err)
};

// Makes `folder` when `make` is 1, then the private folder in it; 0 with
// the reason in *error.
int picture_files_begin(PictureFiles* files, const std::string& folder, int make,
                        std::string* error);

// Writes NAME new in the private folder, to be put in place at the end.
int picture_file_write(PictureFiles* files, const std::string& name, const std::string& text,
                       std::string* error);

// Reads a whole file (one gnuplot wrote); 0 when it cannot be opened.
int picture_file_read(const std::string& path, std::string* text);

// The drawing commands `body` once for SVG and once for PNG, each of `size`
// ("900,520") pixels, into NAME.svg and NAME.png.
std::string picture_script(const std::string& name, const std::string& body,
                           const std::string& size);

// Writes NAME.gp and runs gnuplot on it in the private folder, its messages
// into NAME.err. gnuplot is judged by its exit status: a warning alone does
// not fail the picture. NAME.err goes into the pictures folder when gnuplot
// wrote any (an old one is removed otherwise), the pictures when it
// succeeded.
int picture_gnuplot(PictureFiles* files, const std::string& name, const std::string& script,
                    std::string* error);

// Puts every file made into the pictures folder (also after a failure: the
// script and gnuplot's messages are there to be read) and removes the
// private folder. 0 with the first failure in *error when it holds none yet.
int picture_files_finish(PictureFiles* files, std::string* error);

// The lines that name the pictures made: "FOLDER/NAME.svg FOLDER/NAME.png"
// for each name, the folder as a terminal may show it.
std::string picture_files_list(const PictureFiles& files, const std::vector<std::string>& names);

// Ends a command's drawing, `ok` when every picture was drawn: finishes the
// files; then 1 with their list in *text (`none` when no picture was
// drawn), or 0 with the first failure there.
int picture_files_end(PictureFiles* files, int ok, const std::string& error,
                      const std::vector<std::string>& names, const char* none, std::string* text);

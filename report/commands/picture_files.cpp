/*
 * Gives a drawing command a private work folder, runs gnuplot there and moves the results into the
 * pictures folder at the end. PictureFiles carries the state: picture_files_begin sets the two
 * folders, the writing and gnuplot steps queue bare names in `ready` and `stale`, and
 * picture_files_finish acts on both queues and empties them. A caller that needs a picture's
 * contents from `work`, as the HTML page does, must read them before finishing.
 */
#include "report/commands/picture_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "platform/file_publish.h"
#include "platform/process_run.h"
#include "report/commands/gnuplot_text.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// Reads errno when called, so it must run before another library call can overwrite the cause.
std::string reason() { return strerror(errno); }

// A name in the pictures folder as a terminal may show it.
std::string shown(const PictureFiles& files, const std::string& name) {
    // Messages name the final place, not the private folder, which is temporary.
    return terminal_text(files.folder + "/" + name);
}

}  // namespace

int picture_files_begin(PictureFiles* files, const std::string& folder, int make,
                        std::string* error) {
    files->folder = folder;
    if (make && !folder_make(folder.c_str())) {
        *error = "cannot make the folder " + terminal_text(folder) + ": " + reason() + "\n";
        return 0;
    }
    char work[4096];
    if (!folder_create_private(folder.c_str(), ".suite-report-", work, sizeof(work))) {
        *error = "cannot write into " + terminal_text(folder) + ": " + reason() + "\n";
        return 0;
    }
    files->work = work;
    return 1;
}

int picture_file_write(PictureFiles* files, const std::string& name, const std::string& text,
                       std::string* error) {
    if (!file_write_new((files->work + "/" + name).c_str(), text.data(), text.size())) {
        *error = "cannot write " + shown(*files, name) + ": " + reason() + "\n";
        return 0;
    }
    // Queued only after a successful write, so finishing does not try to move a file that failed
    // here.
    files->ready.push_back(name);
    return 1;
}

int picture_file_read(const std::string& path, std::string* text) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    char buffer[65536];
    size_t n;
    text->clear();
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text->append(buffer, n);
    fclose(file);
    return 1;
}

std::string picture_script(const std::string& name, const std::string& body,
                           const std::string& size) {
    std::string script =
        "set terminal svg size " + size + " dynamic font 'DejaVu Sans,11' background '#ffffff'\n";
    script += "set output " + gnuplot_quoted(name + ".svg", 0) + "\n" + body;
    // `replot` repeats the body's last plot command on the PNG terminal, so the body must contain
    // one. `unset output` then closes the PNG.
    script +=
        "set terminal pngcairo size " + size + " font 'DejaVu Sans,10' background '#ffffff'\n";
    script += "set output " + gnuplot_quoted(name + ".png", 0) + "\nreplot\nunset output\n";
    return script;
}

int picture_gnuplot(PictureFiles* files, const std::string& name, const std::string& script,
                    std::string* error) {
    const std::string script_name = name + ".gp";
    const std::string messages_name = name + ".err";
    if (!picture_file_write(files, script_name, script, error)) return 0;
    const std::string messages_path = files->work + "/" + messages_name;
    const char* const args[] = {"gnuplot", script_name.c_str(), nullptr};
    const int status = process_run(files->work.c_str(), args, messages_path.c_str());
    if (status == -2) {
        *error = "cannot write " + shown(*files, messages_name) + ": " + reason() + "\n";
        return 0;
    }
    // Saved now because reading the messages file below may change errno.
    const std::string start_failure = status < 0 ? reason() : "";
    std::string messages;
    picture_file_read(messages_path, &messages);
    // Queued before the status is judged, so a failed run still delivers its messages. With status
    // 1 and some messages, NAME.gp and NAME.err are queued but neither picture is.
    if (messages.empty())
        files->stale.push_back(messages_name);
    else
        files->ready.push_back(messages_name);
    if (status < 0) {
        *error = "cannot run gnuplot: " + start_failure + " (is gnuplot installed?)\n";
        return 0;
    }
    if (status != 0) {
        *error = format_text("gnuplot failed on %s with status %d; its messages, also in %s:\n",
                             shown(*files, script_name).c_str(), status,
                             shown(*files, messages_name).c_str()) +
                 messages;
        if (!messages.empty() && messages.back() != '\n') *error += "\n";
        return 0;
    }
    files->ready.push_back(name + ".svg");
    files->ready.push_back(name + ".png");
    return 1;
}

int picture_files_finish(PictureFiles* files, std::string* error) {
    int ok = 1;
    for (const std::string& name : files->ready) {
        const std::string to = files->folder + "/" + name;
        // The move comes before `&& ok`, so the remaining files are still tried after one fails,
        // while only the first failure is reported. An error already in *error, such as gnuplot's,
        // is kept.
        if (!file_put_in_place((files->work + "/" + name).c_str(), to.c_str()) && ok) {
            if (error->empty())
                *error = "cannot write " + terminal_text(to) + ": " + reason() + "\n";
            ok = 0;
        }
    }
    for (const std::string& name : files->stale) file_remove((files->folder + "/" + name).c_str());
    files->ready.clear();
    files->stale.clear();
    folder_remove_private(files->work.c_str());
    return ok;
}

// Takes names without extension, unlike `ready`, and does not check that the files exist, so
// callers pass only pictures that were drawn.
std::string picture_files_list(const PictureFiles& files, const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += shown(files, name + ".svg") + " " + shown(files, name + ".png") + "\n";
    return out;
}

int picture_files_end(PictureFiles* files, int ok, const std::string& error,
                      const std::vector<std::string>& names, const char* none, std::string* text) {
    // Seeded with the drawing error so that a later failure to move files cannot replace it.
    // Finishing runs even when `ok` is 0, and its own failure turns a successful drawing into a 0
    // result.
    std::string first = error;
    if (!picture_files_finish(files, &first)) ok = 0;
    if (!ok) {
        *text = first;
        return 0;
    }
    *text = picture_files_list(*files, names);
    if (names.empty()) *text += none;
    return 1;
}

// Writing files in a folder others may write to (a shared results folder,
// /tmp) without being redirected: every file is created new, exclusively,
// and put in place by rename, so a link planted under its name is
// replaced, never followed, and no reader sees half a file.
#pragma once
#include <stddef.h>

// Creates a folder only we may enter (mode 0700) inside `parent`, named
// `prefix` and six random characters; its path in `out`. Returns 1, or 0
// with errno set.
int folder_create_private(const char* parent, const char* prefix, char* out, size_t out_size);

// Makes the folder `path` (mode 0777 less the umask) when nothing has that
// name. Returns 1 when `path` is then a folder itself, not a link to one;
// 0 with errno set otherwise (ENOTDIR for a link or a file of that name).
int folder_make(const char* path);

// Removes the entries of a folder made by folder_create_private (links
// themselves, never what they point to) and then the folder.
void folder_remove_private(const char* folder);

// Opens a new file for writing (O_CREAT | O_EXCL | O_NOFOLLOW): it fails with
// EEXIST when anything has that name, a file or a link, even a dangling one.
// Mode 0666 less the umask, as fopen creates files. Returns the descriptor,
// or -1 with errno set.
int file_create_new(const char* path);

// Writes `size` bytes into a new file (file_create_new) and closes it.
// Returns 1, or 0 with errno set and no file left.
int file_write_new(const char* path, const void* data, size_t size);

// Puts the file `from` in the place of `to` on the same file system
// (rename): whatever had the name `to`, a file or a link, is replaced, and
// a link is never followed. Returns 1, or 0 with errno set.
int file_put_in_place(const char* from, const char* to);

// Writes `size` bytes to `path` through a new file beside it (a hidden
// temporary name in the same folder, created exclusively) put in place by
// rename. Returns 1, or 0 with errno set and `path` as it was.
int file_write_replacing(const char* path, const void* data, size_t size);

// Removes `path` when it is not a folder (a link itself, not its target).
// Returns 1 when nothing of that name is left, 0 with errno set otherwise.
int file_remove(const char* path);

// Six letters or digits and a closing zero in `out`, different in every
// call: the random part of the temporary names above.
void file_temporary_suffix(char out[7]);

// The pieces each system supplies to the shared code above.
// A seed for file_temporary_suffix from the clock and the process.
unsigned long long file_temporary_seed();
// Writes all `size` bytes to `fd`. Returns 1, or 0 with errno set.
int file_write_all(int fd, const void* data, size_t size);
// Where the folder part of `path` ends: after its last separator ('/', on
// Windows also '\\' and a drive's ':'), or 0 for a bare name.
size_t path_folder_length(const char* path);

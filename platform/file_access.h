// Opening and locking the results logs.
#pragma once
#include <cstdio>

// Opens `path` for appending and reading ("a+"), creating it if missing, but
// refuses to follow a symbolic link that another user could have planted: a
// link in a world-writable sticky folder (such as /tmp) owned neither by the
// folder's owner nor by us. That is the rule the kernel applies when
// fs.protected_symlinks is on; here it holds whatever the setting. Every other
// link (a user's own link to a results folder) is followed. Only a regular
// file is taken: a FIFO, a device or a socket is refused without waiting on
// it. Returns nullptr with errno set (EACCES for a refused link,
// file_error_not_regular for what is not a regular file) when the file cannot
// be opened. The logs and the run record are opened by this one rule.
FILE* file_open_append(const char* path);

// The errno file_open_append leaves for a path that is not a regular file; no
// system error has this number.
const int file_error_not_regular = 0x10000;
// The reason for `error` (an errno) in words: the system's text, or "not a
// regular file" for file_error_not_regular.
const char* file_error_text(int error);

// The link test behind file_open_append, given the link's owner, the owner
// and mode bits of the folder holding it and our own user id: 1 when the link
// must not be followed.
int file_link_is_refused(unsigned link_uid, unsigned folder_uid, unsigned folder_mode,
                         unsigned our_uid);

// Takes the exclusive advisory lock (flock) of an open file. With wait 0 it
// does not block. Returns 1 when the lock is held, 0 when another process
// holds it (wait 0 only), -1 when the file system offers no locks (the run
// then goes on without one). The lock ends when the file is closed.
int file_lock_exclusive(FILE* file, int wait);

// The last byte stored in an open file, or -1 when it is empty or cannot be
// read back (a device).
int file_last_byte(FILE* file);

// Reading a file named by a user (the report's input): only a regular file is
// opened, and the open never blocks, so a FIFO or a device named like a log
// cannot hang the reader or hand it endless bytes.
const int file_not_regular = -2;
// Opens `path` for reading. Returns its descriptor with *size its length in
// bytes, -1 with errno set when it cannot be opened, or file_not_regular when
// it is a FIFO, a device, a socket or a directory.
int file_open_regular(const char* path, long long* size);
// Reads up to `size` bytes (again after a signal): the count, 0 at the end,
// -1 with errno set on an error.
long file_read(int fd, char* buffer, unsigned long size);
// Closes `fd`: 1, or 0 with errno set (a write error the system reports
// only at close).
int file_close(int fd);
// 1 when `path` names a regular file (a link to one included), 0 otherwise;
// *exists says whether it names anything.
int file_is_regular(const char* path, int* exists);

// What a folder entry is, seen without following a link: a link to a
// folder is a link, not a folder.
enum FolderEntryKind { entry_file, entry_folder, entry_link, entry_other };
// Calls `entry` for every entry of the folder `path` ("." and ".." left
// out) with its name and kind (FolderEntryKind), in the order the system
// lists them, until `entry` returns 0. `path` itself is followed when it is
// a link only with `follow` 1: a walk below a folder it was named passes 0,
// so that a folder swapped for a link after it was listed is not entered.
// The listing never blocks. Returns 1, or 0 with errno set (ENOTDIR for
// what is not a folder, ELOOP for a link with `follow` 0).
int folder_list(const char* path, int follow, void* context,
                int (*entry)(void* context, const char* name, int kind));

// The errno that stands for a Windows error code (GetLastError), shared by
// the Windows forms of the file functions so that callers print the same
// reasons as on Linux.
#pragma once

int windows_errno(unsigned long error);

/*
 * Reads the processors, the system version and the memory from the Windows API into plain structs.
 * os_query_version takes all its fields from GetVersionExA first; on the NT platform
 * read_true_version then writes over major, minor and build, while the platform id and the service
 * pack text stay as they were.
 */
#include "platform/os_info.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

void os_read_processor(ProcessorReading* out) {
    // The native reading: a 32-bit program under WOW64 would see x86 in
    // GetSystemInfo.
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    out->architecture = info.wProcessorArchitecture;
    // At least 1, so that a caller may divide by the count.
    out->processor_count = info.dwNumberOfProcessors > 0 ? (int32_t)info.dwNumberOfProcessors : 1;
}

namespace {

// RtlGetVersion, from ntdll: the version the system really is, whatever the
// program's manifest says it supports (GetVersionExA reports 6.2 to a
// program without one from Windows 8.1 on).
typedef LONG(WINAPI* RtlGetVersionFunction)(OSVERSIONINFOW*);

// Writes to `out` only after the last check, so that a failure at any step leaves the numbers
// already there.
void read_true_version(VersionReading* out) {
    // ntdll is loaded in every Windows process: the handle needs no loading and must not be freed.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return;
    RtlGetVersionFunction get_version =
        (RtlGetVersionFunction)(void*)GetProcAddress(ntdll, "RtlGetVersion");
    if (get_version == nullptr) return;
    OSVERSIONINFOW info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    if (get_version(&info) != 0) return;
    out->major = (uint32_t)info.dwMajorVersion;
    out->minor = (uint32_t)info.dwMinorVersion;
    out->build = (uint32_t)info.dwBuildNumber;
}

}  // namespace

int os_query_version(VersionReading* out) {
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);  // 148
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&info);
#pragma GCC diagnostic pop
    out->platform_id = (uint32_t)info.dwPlatformId;
    out->major = (uint32_t)info.dwMajorVersion;
    out->minor = (uint32_t)info.dwMinorVersion;
    out->build = (uint32_t)info.dwBuildNumber;
    snprintf(out->csd, sizeof(out->csd), "%s", info.szCSDVersion);
    if (out->platform_id == OS_PLATFORM_WIN32_NT) read_true_version(out);
    return 1;
}

void os_read_memory(MemoryReading* out) {
    memset(out, 0, sizeof(*out));
    MEMORYSTATUSEX status;
    memset(&status, 0, sizeof(status));
    // The call fails unless the length is set beforehand. On failure all fields stay zero.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return;
    out->total_phys = status.ullTotalPhys;
    out->avail_phys = status.ullAvailPhys;
    out->total_virtual = status.ullTotalVirtual;
    out->avail_virtual = status.ullAvailVirtual;
}

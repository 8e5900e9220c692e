#pragma once

#include <cstddef>
#include <cstdint>

#include "CSTime.h"

// The thin layer over the operating system's file calls. Every failure
// raises the OS error number with the path as item.
class CSSys
{
public:
    static constexpr size_t kMaxPath = 4095;

    // Whether the path names something reachable (links followed).
    static bool sys_exists(const char* path);
    // Whether the name itself exists (a dangling link does).
    static bool sys_lexists(const char* path);
    // Whether the name itself is a folder (a link to one is not).
    static bool sys_isRealDir(const char* path);
    static bool sys_isLink(const char* path);
    // Folder flag, size and modification time of what the path names; each
    // only where asked for.
    static void sys_stat(const char* path, bool* isDir, uint64_t* size, CSTime* modified);
    static void sys_makeDir(const char* path);
    // A missing file or folder is no error.
    static void sys_removeFile(const char* path);
    static void sys_removeEmptyDir(const char* path);
    static void sys_rename(const char* from, const char* to);
    static void sys_symlinkCopy(const char* from, const char* to);
};

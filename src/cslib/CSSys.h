#pragma once

#include <cstddef>
#include <cstdint>
#include <dirent.h>

class CSString;

// A point in time as the file system reports it (UTC).
struct CSTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long nanoseconds = 0;
};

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

// An open file of the operating system.
class CSSysFile
{
public:
    CSSysFile() = default;
    virtual ~CSSysFile();
    CSSysFile(const CSSysFile&) = delete;
    CSSysFile& operator=(const CSSysFile&) = delete;

protected:
    bool sf_isOpen() const { return m_Fd >= 0; }
    int sf_open(const char* path, bool readOnly, bool create);
    void sf_close();
    size_t sf_pread(void* buffer, size_t size, uint64_t offset);
    size_t sf_pwrite(const void* buffer, size_t size, uint64_t offset);
    uint64_t sf_getEOF();
    void sf_setEOF(uint64_t length);
    void sf_sync();
    // Bytes 0 to 511, shared or exclusive, waiting for the lock.
    void sf_lock(bool shared);
    void sf_unlock();
    const char* sf_path() const;

    CSString* m_PathText = nullptr;
    int m_Fd = -1;
};

// An open folder listing of the operating system; "." and ".." are never
// listed and links are reported as what they are, not what they name.
class CSSysDir
{
public:
    CSSysDir() = default;
    virtual ~CSSysDir();
    CSSysDir(const CSSysDir&) = delete;
    CSSysDir& operator=(const CSSysDir&) = delete;

    void open();
    bool next();
    const char* name() const { return m_Name; }
    bool isDir() const { return m_IsDir; }
    void close();

protected:
    CSString* m_Path = nullptr;

private:
    DIR* m_Dir = nullptr;
    const char* m_Name = nullptr;
    bool m_IsDir = false;
};

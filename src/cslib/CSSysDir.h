#pragma once

#include <dirent.h>

class CSString;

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

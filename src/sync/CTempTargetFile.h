#pragma once

#include <QFile>
#include <QString>

#include "CPath.h"

// A file written in full before it appears under its name: the content goes
// into an unnamed file in the target's folder (a named temporary one where
// the file system has no unnamed files), which commit() syncs and then puts
// in place of the target in one step. Until then nobody sees a partial file
// under the target's name, and a crash leaves nothing there; without commit()
// the destructor discards the content. New files are private (0600).
class CTempTargetFile
{
public:
    explicit CTempTargetFile(const CPath& target);
    ~CTempTargetFile();
    CTempTargetFile(const CTempTargetFile&) = delete;
    CTempTargetFile& operator=(const CTempTargetFile&) = delete;

    // Opens the content file read-write; false with errorString() on failure.
    bool open();
    QFile& device() { return m_File; }
    // Syncs the content and puts it under the target's name, replacing a file
    // there. False with errorString() on failure; the target is then unchanged.
    bool commit();
    // Drops the content; the target is left as it was.
    void discard();
    QString errorString() const { return m_Error; }

private:
    bool linkInPlace();

    CPath m_Target;
    QFile m_File;
    int m_Fd = -1;
    bool m_Unnamed = false;
    QString m_TempName; // the named fallback, or the link made on commit
    QString m_Error;
};

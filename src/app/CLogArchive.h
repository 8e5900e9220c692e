#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "CPath.h"

class CZipper;

// The file work of a support request's log archive, on values taken from the
// request under its lock: info.txt written into the log folder, the folder
// and the additional files packed into the archive. It needs nothing of the
// request, so it may run on a worker thread while the request goes away.
class CLogArchive
{
public:
    CLogArchive() = default;
    CLogArchive(const QMap<int, QString>& reportValues, const QList<CPath>& additionalFiles, const CPath& logFolder,
                const CPath& archive);

    // Writes info.txt (a failure there is logged and the archive goes without
    // it) and the archive through the zipper, whose signals tell the progress
    // and the zip errors; false, logged, when no archive could be made.
    bool write(CZipper* zipper) const;

    const CPath& archive() const { return m_Archive; }

private:
    bool writeInfoFile() const;
    bool zipInto(CZipper* zipper, const CPath& source, bool append) const;

    QMap<int, QString> m_ReportValues;
    QList<CPath> m_AdditionalFiles;
    CPath m_LogFolder;
    CPath m_Archive;
};

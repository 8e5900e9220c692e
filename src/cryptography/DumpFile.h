#pragma once

#include <QByteArray>
#include <QString>

#include "cryptography/CSRWFile.h"
#include "CPath.h"

// The key library's file adapter over a path. Files are replaced through a
// temporary file and a rename, so a crash while writing leaves the old file.
class DumpFile : public CSRWFile
{
public:
    DumpFile() = default;
    explicit DumpFile(const CPath& path);
    ~DumpFile() override;

    void setPath(const CPath& path) { m_Path = path; }
    const CPath& path() const { return m_Path; }

    bool readFile(CSVarbin& out, CSErrorRecord& error) override;
    bool writeFile(const CSVarbin& data, CSErrorRecord& error) override;
    bool writeAll(const QByteArray& data, CSErrorRecord& error);
    QByteArray readAll(CSErrorRecord& error);

private:
    bool write(const char* bytes, qint64 length, CSErrorRecord& error);

    CPath m_Path;
};

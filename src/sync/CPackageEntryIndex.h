#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <quazip/unzip.h>

class QuaZip;

// Where each entry of an unzipping package lies, read in one pass over its
// directory: making a named entry current is then one seek instead of a walk
// over the entries before it (a package holds hundreds of small files). The
// latest entry of a name wins, as CVersionCache::selectLatestEntry picks it.
class CPackageEntryIndex
{
public:
    // Reads the directory of the open package; false when it cannot be read.
    bool build(QuaZip* zip);
    // Makes the entry of the name the zip's current one; false when the
    // package does not hold it or the seek fails.
    bool select(QuaZip* zip, const QByteArray& entryName) const;
    int size() const { return m_Positions.size(); }

private:
    QHash<QString, unz64_file_pos> m_Positions;
};

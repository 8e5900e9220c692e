#pragma once

#include <QHash>
#include <QMutex>

// The file counts and sizes of Spaces as last computed on request (the
// Space information's size page): all, local and trashed files. Kept for the
// process so that a list refresh keeps showing them; a Space whose numbers
// were never computed reports them as unknown.
class CSpaceFileStatistics
{
public:
    struct Numbers
    {
        bool totalKnown = false;
        bool localKnown = false;
        bool trashedKnown = false;
        quint64 totalCount = 0;
        quint64 totalSize = 0;
        quint64 localCount = 0;
        quint64 localSize = 0;
        quint64 trashedCount = 0;
        quint64 trashedSize = 0;
    };

    static CSpaceFileStatistics& instance();

    // Counts the Space's files again: all, then local, then trashed ones;
    // stops at the first count the database refuses (false), keeping what
    // was counted before it.
    bool update(quint32 spaceID, Numbers* numbers = nullptr);
    Numbers get(quint32 spaceID) const;
    void forget(quint32 spaceID);

private:
    CSpaceFileStatistics() = default;
    void store(quint32 spaceID, const Numbers& numbers);

    mutable QMutex m_Mutex;
    QHash<quint32, Numbers> m_Numbers;
};

#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>

#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "models/CModelDataFetcher.h"

class CSpace;

// Builds the rows of one file's versions on the model worker thread, the
// file's current version first. Versions come from the GUI item cache,
// comment and publish state from the version status cache, transfer state
// from the transfer manager; it writes nothing.
class CVersionModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CVersionModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    // Version ID to the number shown: its own, or for a version the server
    // has not numbered yet the next one after the highest number among the
    // versions before it (ascending IDs).
    static QMap<int, int> numberMap(const QList<CDBVersion>& versions);
    // The transfer progress of a version's content as a fraction; -0.01
    // while the size is unknown, invalid without a transfer.
    static QVariant transferProgress(const QByteArray& resourceID, int* state);

    // A time in local time as rows show it; "" for none.
    static QString displayTime(const QDateTime& time);

    static CModelData makeRow(const CDBVersion& version, const CDBFile& file, const CSpace& space,
                              const QMap<int, int>& numbers, bool recentSection);
};

#pragma once

#include <QHash>
#include <QSharedPointer>

#include "models/CModelDataFetcher.h"

class CSpace;
class CSpaceUser;
struct SpaceFilterData;

// Builds the rows of the Space lists on the model worker thread: one row per
// Space the key's filters select, with every role of CSpaceListModel filled
// (texts, state and permission flags). It reads the Spaces and their members,
// the status caches, the transfers and the server registry; it writes nothing.
class CSpaceModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CSpaceModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    // The login's servers by global ID, read from the database: the server
    // objects' locks may be held for a whole server conversation.
    using ServerIDs = QHash<QByteArray, quint32>;
    static ServerIDs readServerIDs();

    // The row of one Space for the filters; empty when the Space is not listed.
    static CModelData buildRow(const QSharedPointer<CSpace>& space, const SpaceFilterData& filter,
                               const ServerIDs& servers);

    // A byte count as the rows show sizes.
    static QString sizeText(quint64 bytes);

    // Phase classes the rows and the list's actions share.
    static bool isArchivedPhase(quint32 phase);
    static bool isDeletePhase(quint32 phase);
};

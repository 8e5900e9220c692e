#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include "db/CDBCommitTrigger.h"
#include "transfer/CTransferManager.h"

// Lists download requests with the transfer manager once the rows that carry
// them are committed; requests of a rolled-back transaction are never listed.
class CQueuedDownloadsCommitTrigger : public CDBCommitTrigger
{
public:
    using Entries = QList<QPair<QByteArray, CTransferManager::CTransferEntry>>;

    CQueuedDownloadsCommitTrigger(uint spaceID, const Entries& added, bool scheduleDownloader);

    void run() override;
    bool isValid() const override { return m_SpaceID != 0 && !m_Added.isEmpty(); }
    // Each request is listed by its own trigger.
    bool equals(const CDBCommitTrigger& other) const override { return &other == this; }

private:
    uint m_SpaceID = 0;
    Entries m_Added;
    bool m_ScheduleDownloader = false;
};

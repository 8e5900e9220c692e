#pragma once

#include <atomic>

#include <QString>

#include "CPath.h"
#include "core/CTask.h"

class CArchiveManager;

// Deletes the files of the version cache that belong to no package of a
// known Space, and the folders left empty. The restored versions and the
// "toDelete" folder are never touched: they are not packages.
class CRemoveArchiveJunkTask : public CTask
{
public:
    static constexpr int kTypeCode = 17;

    explicit CRemoveArchiveJunkTask(CArchiveManager* manager);
    ~CRemoveArchiveJunkTask() override;

    void performTask() override;
    void removeJunkInDir(const CPath& dir);
    bool isJunk(const CPath& file);
    qint64 removedSize() const { return m_RemovedSize.load(); }

protected:
    virtual bool keepGoing();

private:
    QString m_CachedSpaceGlobalID;
    quint32 m_CachedSpaceID = 0;
    std::atomic<qint64> m_RemovedSize {0};
    CArchiveManager* m_Manager;
};

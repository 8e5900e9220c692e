#pragma once

#include <atomic>

#include <QByteArray>
#include <QDateTime>

#include "core/CTask.h"

class CArchiveManager;

// Frees room in the working cache: drops idle package journals, then deletes
// local packages in four passes from the least needed (no version refers to
// them) to the recently uploaded or downloaded, oldest access first, and
// finally the transfer files of Spaces that cannot use them now, until the
// amount the limits call for is freed. It keeps itself scheduled.
class CCleanupArchiveTask : public CTask
{
public:
    static constexpr int kTypeCode = 4;
    static constexpr int kPageSize = 1000;

    explicit CCleanupArchiveTask(CArchiveManager* manager);
    ~CCleanupArchiveTask() override;

    void performTask() override;
    bool process();
    void calcAmountToFree();
    int evaluateStatus(const QByteArray& packageID, int status, const QDateTime& accessTime);
    // Deletes the new packages that ended at least kOrphanAgeMs ago and that
    // no version names: the archiver copies a file in before its transaction,
    // which may fail, or the process may die before the commit. Such a
    // package is never uploaded and would stay new for ever. The number of
    // packages deleted.
    int collectOrphanedPackages();
    static constexpr qint64 kOrphanAgeMs = 120000;

    void setUrgent(bool urgent) { m_Urgent.store(urgent); }
    bool isUrgent() const { return m_Urgent.load(); }
    qint64 freedSoFar() const { return m_FreedSoFar.load(); }
    qint64 amountToFree() const { return m_AmountToFree.load(); }

    // The amount the working-cache figures call for (all 64-bit, divisions
    // truncated): the version cache down to 90 % of its share and the free
    // working space up to 60 % of its limit, each within what can be freed.
    static qint64 amountToFreeFor(qint64 cleanable, qint64 nonCleanable, qint64 junk, qint64 versionCacheLimit,
                                  qint64 workingLimit, qint64 available, qint64 transferOutBlob, qint64 transferIn);

protected:
    // Whether the run may go on; asked before every unit of work.
    virtual bool keepGoing();
    void setAmounts(qint64 freedSoFar, qint64 amountToFree)
    {
        m_FreedSoFar.store(freedSoFar);
        m_AmountToFree.store(amountToFree);
    }

private:
    bool processPackages();
    bool processTransferFiles();
    void publishProgress();

    CArchiveManager* m_Manager;
    std::atomic<bool> m_Urgent {false};
    std::atomic<qint64> m_FreedSoFar {0};
    std::atomic<qint64> m_AmountToFree {0};
    std::atomic<qint64> m_NextDelay {0};
};

#pragma once

#include <atomic>

#include <QObject>

#include "CPath.h"
#include "core/CTask.h"

class CArchiveManager;

// Measures the version cache on the disk once at start: the bytes that no
// package record accounts for are junk. The journals, the restored versions
// and what waits in "toDelete" are not counted.
class CFindActualCacheSize : public QObject, public CTask
{
    Q_OBJECT
public:
    static constexpr int kTypeCode = 9;

    explicit CFindActualCacheSize(CArchiveManager* manager);
    ~CFindActualCacheSize() override;

    void performTask() override;
    void measureDir(const CPath& dir);
    qint64 measuredSize() const { return m_MeasuredSize.load(); }

signals:
    void doJunkInCacheChanged(bool in_progress);

protected:
    virtual bool keepGoing();

private:
    std::atomic<qint64> m_MeasuredSize {0};
    CArchiveManager* m_Manager;
};

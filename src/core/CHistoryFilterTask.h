#pragma once

#include <QObject>
#include <atomic>

#include "core/CTask.h"

class CHistory;

// The background filter of the history. The selection is kept up to date on
// every publication, so a run has nothing left to do.
class CHistoryFilterTask : public QObject, public CTask
{
    Q_OBJECT

public:
    explicit CHistoryFilterTask(CHistory* history);
    ~CHistoryFilterTask() override;

    void performTask() override;
    int runCount() const { return m_Runs.load(); }
    CHistory* owner() const { return m_History; }

private:
    CHistory* const m_History;
    std::atomic<int> m_Runs {0};
};

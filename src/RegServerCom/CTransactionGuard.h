#pragma once

#include <functional>

#include "CGlobal.h"

// Begins a transaction on a record for the scope: committed explicitly,
// rolled back when the scope is left begun and not committed.
class CTransactionGuard
{
public:
    template <typename Record>
    explicit CTransactionGuard(Record* record)
        : m_Begin([record] { return record->begin(); })
        , m_Commit([record] { return record->commit(); })
        , m_Rollback([record] { return record->rollback(); })
    {
        KX_ASSERT(record);
        m_Started = record && m_Begin();
    }
    ~CTransactionGuard()
    {
        if (m_Started && !m_Completed)
            m_Rollback();
    }
    CTransactionGuard(const CTransactionGuard&) = delete;
    CTransactionGuard& operator=(const CTransactionGuard&) = delete;

    bool isStarted() const { return m_Started; }
    bool commit()
    {
        KX_ASSERT(m_Started && !m_Completed);
        if (!m_Started || m_Completed)
            return false;
        m_Completed = true;
        return m_Commit();
    }

private:
    std::function<bool()> m_Begin;
    std::function<bool()> m_Commit;
    std::function<bool()> m_Rollback;
    bool m_Started = false;
    bool m_Completed = false;
};

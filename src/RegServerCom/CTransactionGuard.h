#pragma once

#include <functional>

#include "CGlobal.h"

// The scope guard of a transaction on an in-memory record: begun explicitly,
// committed explicitly, and rolled back when the scope is left begun and not
// committed (a failed commit included).
//
// When the changed record was already written to disk inside the
// transaction, the guard is told how to write it again: after a rollback the
// restored record is saved once more, so that memory and disk agree.
class CTransactionGuard
{
public:
    template <typename Record>
    explicit CTransactionGuard(Record* record)
        : m_Object(record)
    {
        KX_ASSERT(m_Object);
        if (record) {
            m_Begin = [record] { return record->begin(); };
            m_Commit = [record] { return record->commit(); };
            m_Rollback = [record] { return record->rollback(); };
        }
    }
    ~CTransactionGuard()
    {
        if (!m_Started || m_Completed || !m_Object)
            return;
        if (!m_Rollback())
            return;
        m_Started = false;
        m_Completed = true;
        if (m_Resave && !m_Resave())
            LOG_CRITICAL << "Failed to save the record again after its rollback";
    }
    CTransactionGuard(const CTransactionGuard&) = delete;
    CTransactionGuard& operator=(const CTransactionGuard&) = delete;

    // Begins the transaction once; a second call while begun changes nothing.
    bool begin()
    {
        if (m_Started)
            return true;
        m_Started = m_Object && m_Begin();
        if (m_Started)
            m_Completed = false;
        return m_Started;
    }
    // Commits the open transaction; on failure it stays open for the rollback.
    bool commit()
    {
        if (!(m_Started && !m_Completed)) {
            KX_ASSERT(m_Started && !m_Completed);
            return false;
        }
        if (!m_Object || !m_Commit())
            return false;
        m_Started = false;
        m_Completed = true;
        return true;
    }
    // The record was saved inside the transaction with this: a rollback
    // saves the restored record with it again.
    void savedWith(std::function<bool()> save) { m_Resave = std::move(save); }

    bool isStarted() const { return m_Started; }
    bool isCompleted() const { return m_Completed; }

private:
    const void* m_Object; // the record, not owned
    std::function<bool()> m_Begin;
    std::function<bool()> m_Commit;
    std::function<bool()> m_Rollback;
    std::function<bool()> m_Resave;
    bool m_Started = false;
    bool m_Completed = false;
};

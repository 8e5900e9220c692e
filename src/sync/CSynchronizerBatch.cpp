/*
 * Keeps one database transaction open while the caller applies a run of incoming rows, counted
 * with add() and limited by hasRoom(), until commit() keeps them or rollback() or destruction
 * undoes them.
 */
#include "sync/CSynchronizerBatch.h"

#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"

bool CSynchronizerBatch::takes(const CEvent& event)
{
    const quint32 type = event.getEventType();
    return (type == CEvent::ET_NewFileVersion || type == CEvent::ET_CreateFileVersion)
        && event.header.isLogOrigin();
}

CSynchronizerBatch::CSynchronizerBatch() = default;

// Uncommitted: the guard rolls the transaction back.
CSynchronizerBatch::~CSynchronizerBatch() = default;

bool CSynchronizerBatch::begin()
{
    m_Transaction = std::make_unique<CDBTransactionGuard>();
    if (!m_Transaction->begin()) {
        m_Transaction.reset();
        return false;
    }
    m_Rows = 0;
    m_Timer.start();
    return true;
}

bool CSynchronizerBatch::intact() const
{
    return m_Transaction && m_Transaction->isIntact();
}

bool CSynchronizerBatch::hasRoom() const
{
    // The age counts only once a row is in: at 600 ms an empty batch still takes its first row,
    // while one with a single row is closed.
    return m_Rows < kMaxRows && (m_Rows == 0 || m_Timer.elapsed() <= kMaxMs) && intact();
}

bool CSynchronizerBatch::commit()
{
    if (!m_Transaction)
        return false;
    const bool ok = intact() && m_Transaction->commit();
    m_Transaction.reset();
    return ok;
}

void CSynchronizerBatch::rollback()
{
    m_Transaction.reset();
}

/*
 * Pairs one database transaction with one batch of the version cache and closes them in a fixed
 * order. begin() opens both or neither, admits() decides whether a further event may join, and
 * commit() flushes the cache before it commits the rows. After commit() the transaction is gone,
 * so intact() is false and admits() refuses further events. A batch destroyed without commit()
 * rolls its rows back and still ends the cache batch.
 */
#include "sync/CArchiverBatch.h"

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"
#include "sync/CArchiveManager.h"
#include "sync/CVersionCache.h"

CArchiverBatch::CArchiverBatch(CSpace* space)
    : m_Space(space)
{
}

CArchiverBatch::~CArchiverBatch()
{
    // Uncommitted: the transaction rolls back first, then the cache leaves
    // the batch (its entries stay unnamed).
    m_Transaction.reset();
    endCacheBatch();
}

bool CArchiverBatch::begin()
{
    if (!m_Space)
        return false;
    m_Cache = archiveManager()->versionCache(m_Space->getSpaceID());
    if (!m_Cache)
        return false;
    m_Transaction = std::make_unique<CDBTransactionGuard>();
    if (!m_Transaction->begin()) {
        m_Transaction.reset();
        return false;
    }
    m_CacheBatch = m_Cache->beginBatch();
    if (!m_CacheBatch) {
        m_Transaction.reset();
        return false;
    }
    m_Timer.start();
    return true;
}

bool CArchiverBatch::intact() const
{
    return m_Transaction && m_Transaction->isIntact();
}

namespace {

// Folder events, moves and deletions copy no content here, so the size and room checks pass them
// by.
bool batchCopiesContent(const CEvent& event)
{
    const quint32 type = event.getEventType();
    return (type == CEvent::ET_FS_FileCreated || type == CEvent::ET_FS_FileModified)
        && !event.getBool(CEventAttributeBase::AK_FS_IsDirectory);
}

} // namespace

bool CArchiverBatch::runsAlone(const CEvent& event)
{
    // A file of exactly 1048576 bytes may still join a batch; one of 1048577 runs alone.
    return batchCopiesContent(event)
        && event.getValue(CEventAttributeBase::AK_FS_FileSize).toULongLong() > quint64(kMaxFileBytes);
}

bool CArchiverBatch::admits(const CEvent& event, int rowsSoFar)
{
    // The age limit is waived while the batch is empty, so a slow start cannot refuse the first
    // row.
    if (rowsSoFar >= kMaxRows || (rowsSoFar > 0 && m_Timer.elapsed() > kMaxMs) || !intact() || runsAlone(event))
        return false;
    if (!batchCopiesContent(event))
        return true;
    CPath source = m_Space->getSpaceRoot();
    source.append(CPath(event.getString(CEventAttributeBase::AK_FS_FilePath)));
    source.append(CPath(event.getString(CEventAttributeBase::AK_FS_FileName)));
    const qint64 size = qint64(event.getValue(CEventAttributeBase::AK_FS_FileSize).toULongLong());
    return m_Cache->batchHasRoomFor(archiveManager(), source, size);
}

bool CArchiverBatch::commit()
{
    if (!m_Transaction)
        return false;
    bool ok = intact();
    // The contents the rows name are on the disk before the rows commit.
    if (ok && !m_Cache->flushBatch()) {
        LOG_WARNING << "CArchiverBatch::commit" << "the batch's contents did not reach the disk";
        ok = false;
    }
    ok = ok && m_Transaction->commit();
    m_Transaction.reset();
    endCacheBatch();
    return ok;
}

void CArchiverBatch::endCacheBatch()
{
    // Makes a second call harmless: the destructor after commit() leaves the recorded package
    // results as they are.
    if (!m_CacheBatch)
        return;
    m_CacheBatch = false;
    bool ended = false;
    if (!m_Cache->endBatch(&ended)) {
        LOG_CRITICAL << "CArchiverBatch" << "the full package could not be ended";
        m_PackageEndFailed = true;
    }
    m_PackageEnded = ended;
}

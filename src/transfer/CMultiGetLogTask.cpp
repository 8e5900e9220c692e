#include "transfer/CMultiGetLogTask.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSharedPointer>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "CTestPacing.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/EventLevels.h"
#include "sync/CSpaceFileCacheManager.h"
#include "transfer/CHostServerProtocolV3Private.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CLogMessage.h"

namespace {
// EventLevels slots of the outgoing-event and outgoing-transfer queues.
constexpr int kMultiLogSlotEventsOut = 1;
constexpr int kMultiLogSlotTransfersOut = 5;
// Network error of an answer "content not found" (HTTP 404).
constexpr int kMultiLogContentNotFound = 203;

// A position text as the server writes one ("page_offset"), read without
// the asserting parser: it is the server's word.
bool multiLogParsePosition(const QString& text, CKX2Protocol::CKX2LogPos* position)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,18})_(\\d{1,18})(:\\d{1,18})?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    *position = CKX2Protocol::CKX2LogPos(match.captured(1).toLongLong(), match.captured(2).toLongLong());
    return true;
}

// Where a Space's share of the log data begins: where it was asked from,
// unless the asked position was the end of a closed page and the server went
// on with a later page. Then the share is that page from its start, and only
// the position after it, which names the page, tells so; counted from the
// asked position its records would lie past the closed page's end.
QByteArray multiLogShareStart(const QByteArray& askedFrom, const QString& next, qint64 length)
{
    // An empty position is the log's start.
    CKX2Protocol::CKX2LogPos asked(0, 0);
    CKX2Protocol::CKX2LogPos after;
    if ((!askedFrom.isEmpty() && !multiLogParsePosition(QString::fromLatin1(askedFrom), &asked))
        || !multiLogParsePosition(next, &after))
        return askedFrom;
    if (after.m_Page <= asked.m_Page || after.m_Offset != length)
        return askedFrom;
    return QByteArray::number(after.m_Page) + "_0";
}

// The waits a test run may shorten (CTestPacing); otherwise the defaults.
qint64 idleMs()
{
    return CTestPacing::cap(CMultiGetLogTask::kIdleMs);
}
qint64 minRetryMs()
{
    return CTestPacing::cap(CMultiGetLogTask::kMinRetryMs);
}
} // namespace

CMultiGetLogTask::CMultiGetLogTask(CSpaceManager* manager)
    : CTask(kTypeCode, QStringLiteral("CMultiGetLogTask"), QString(), NoTimeLimit)
    , m_Manager(manager)
{
}

CMultiGetLogTask::~CMultiGetLogTask() = default;

qint64 CMultiGetLogTask::wallNow() const
{
    return m_Wall ? m_Wall() : QDateTime::currentMSecsSinceEpoch();
}

bool CMultiGetLogTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    return CNetworkState::instance()->getSyncState() == CNetworkStateTypes::eSyncOnline
        && CTask::checkRunnable(checkTimeLimit, yield, fromInsideRun);
}

void CMultiGetLogTask::scheduleIn(qint64 delayMs)
{
    const CTaskQueueInfo pending = pendingInfo();
    if (!pending.isNull() && pending.getExecTime() > 0) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 due = qMin(now + delayMs, pending.getExecTime());
        CTask::scheduleIn(qMax<qint64>(due - now, 1));
        return;
    }
    CTask::scheduleIn(delayMs);
}

QMap<QString, QList<quint32>> CMultiGetLogTask::dueSpacesByHost(qint64 nowMs) const
{
    QMap<QString, QList<quint32>> groups;
    for (const quint32 id : m_Manager->getSpaceIDs()) {
        const QSharedPointer<CSpace> space = m_Manager->getSpace(id);
        if (!space || !space->canPollLog() || !space->useHostProtocolV3())
            continue;
        // Minus the margin: a time less than a second ago, or ahead, waits.
        if (space->record().MultiLogDueTime.load() < nowMs - kDueMarginMs)
            groups[space->getSpaceURL().getHost()].append(id);
    }
    return groups;
}

void CMultiGetLogTask::performTask()
{
    const QMap<QString, QList<quint32>> groups = dueSpacesByHost(wallNow());
    qint64 next = idleMs();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        next = qMin(next, performForThese(it.value()));
    if (next < 1)
        scheduleAsap(0, false);
    else
        scheduleIn(next);
}

qint64 CMultiGetLogTask::performForThese(const QList<quint32>& ids)
{
    KX_ASSERT(!ids.isEmpty());
    if (ids.isEmpty())
        return idleMs();
    QList<CMultiGetLogEntry> entries;
    for (const quint32 id : ids) {
        const QSharedPointer<CSpace> space = m_Manager->getSpace(id);
        KX_ASSERT(space);
        if (!space)
            return idleMs();
        entries.append({id, space->getSpaceURL(), space->getLogPositionText(), qint64(space->getRestoreID())});
    }

    CHostServerProtocolV3Private request;
    CSpacesReply<CGetLogReply> reply;
    QByteArray payload;
    bool tooLong = false;
    CV3ReplyHandler::CLookup lookup;
    const qint64 started = m_Clock.nowMs();
    request.getlogInternal(entries, reply, payload, tooLong, lookup);
    const qint64 durationMs = m_Clock.nowMs() - started;

    if (tooLong) {
        if (ids.size() < 2) {
            // One Space alone is too long for a request: halving again would
            // give the same list for ever. It waits, and the log says why.
            LOG_CRITICAL << "getlog arguments of one Space too long" << ids.first();
            if (const QSharedPointer<CSpace> space = m_Manager->getSpace(ids.first()))
                space->record().MultiLogDueTime = wallNow() + idleMs();
            return idleMs();
        }
        const int half = ids.size() / 2;
        const qint64 second = performForThese(ids.mid(half));
        const qint64 first = performForThese(ids.mid(0, half));
        return qMin(first, second);
    }
    if (reply.result.isError()) {
        if (!CHostServerProtocolV3Private::isTransportFailure(reply.result))
            LOG_CRITICAL << "parseAndHandleSpacesReply failed" << reply.result;
        return handleTransferResult(reply.result, ids, durationMs, wallNow());
    }
    if (reply.result.getStatus().m_NetworkError == kMultiLogContentNotFound) {
        // A server without the request: its Spaces are polled one by one
        // again, or no log of theirs would ever be read.
        LOG_WARNING << "getlog not known to the server" << reply.result;
        return handleTransferResult(reply.result, ids, durationMs, wallNow());
    }

    // The payload starts with the "\n\n" that ended the JSON part.
    if (payload.size() < 2)
        payload.append(QByteArray(2 - payload.size(), '\0'));
    QBuffer buffer(&payload);
    if (!buffer.open(QIODevice::ReadWrite) || !buffer.seek(2)) {
        LOG_CRITICAL << "failed to skip \\n\\n";
        const qint64 ret = handleTransferResult(reply.result, lookup.values(), durationMs, wallNow());
        KX_ASSERT(false);
        return ret;
    }
    const qint64 now = wallNow();
    qint64 result = idleMs();
    QHash<quint32, QByteArray> askedFrom;
    for (const CMultiGetLogEntry& entry : qAsConst(entries))
        askedFrom.insert(entry.spaceID, entry.logPosition);
    for (const auto& entry : qAsConst(reply.slist)) {
        const quint32 spaceID = lookup.value(entry.spid.value, 0);
        result = qMin(result, processResult(buffer, entry, durationMs, spaceID, askedFrom.value(spaceID), now));
    }
    return result;
}

qint64 CMultiGetLogTask::processResult(QBuffer& payload, const COneSpaceReply<CGetLogReply>& entry,
    qint64 durationMs, quint32 spaceID, const QByteArray& askedFrom, qint64 nowMs)
{
    if (entry.result.isError())
        return handleTransferResult(entry.result, {spaceID}, durationMs, nowMs);
    const QSharedPointer<CSpace> space = m_Manager->getSpace(spaceID);
    KX_ASSERT(space);
    if (!space)
        return idleMs();
    CSpaceRecord& record = space->record();
    if (!entry.additional) {
        LOG_INFO << "no playload" << bool(entry.spid);
        record.MultiLogDueTime = nowMs + idleMs();
        return idleMs();
    }
    const qint64 rlen = entry.additional.value.rlen;
    if (rlen < 0) {
        // No length to skip: the Space reads nothing and is asked again at
        // the next run; the Spaces after it go on where this one began.
        LOG_CRITICAL << "negative length of a Space's log data" << rlen << spaceID;
        return handleTransferResult(entry.result, {spaceID}, durationMs, nowMs);
    }
    // Never more than the payload still holds: the length is the server's word.
    const QByteArray data = payload.read(qMin(rlen, payload.bytesAvailable()));
    if (data.size() != rlen) {
        LOG_CRITICAL << "oneSpace.length() != spaceReply.rlen" << data.size() << rlen;
        return handleTransferResult(entry.result, {spaceID}, durationMs, nowMs);
    }
    if (rlen == 0) {
        record.MultiLogDueTime = nowMs + idleMs();
        return idleMs();
    }
    ATransfer imported = entry.result;
    const QByteArray start = multiLogShareStart(askedFrom, entry.additional.value.npos, rlen);
    if (start != askedFrom)
        LOG_INFO << "log data of Space" << spaceID << "asked from" << askedFrom << "begins on the next page at" << start;
    imported.protocolError = CKX2Protocol::insertLogPageData(space, data, start);
    switch (imported.protocolError) {
    case ATransfer::eProtocolNoError:
        record.MultiLogDueTime = 0;
        scheduleAsap(0, false);
        return 0;
    case ATransfer::eProtocolJunkAtEndOfLog:
    case ATransfer::eProtocolUnexpectedHTMLPage:
    case ATransfer::eProtocolRedirected: {
        const qint64 wait = qMin(handleTransferResult(imported, {spaceID}, durationMs, nowMs), idleMs());
        if (wait != 0)
            record.MultiLogDueTime = nowMs + wait;
        return wait;
    }
    case ATransfer::eProtocolNoData:
        reachedEndOfLog(*space);
        record.MultiLogDueTime = nowMs + idleMs();
        return idleMs();
    default:
        record.MultiLogDueTime = nowMs + idleMs();
        return idleMs();
    }
}

qint64 CMultiGetLogTask::handleTransferResult(
    const ATransfer& result, const QList<quint32>& ids, qint64 durationMs, qint64 nowMs)
{
    KX_ASSERT(result.getJob() == ATransfer::eGetLog);
    qint64 ret = idleMs();
    for (const quint32 id : ids) {
        // The fields written here are atomics: no Space lock is needed, and
        // switching the protocol takes the Space's own lock.
        const QSharedPointer<CSpace> space = m_Manager->getSpace(id);
        KX_ASSERT(space);
        if (!space)
            break;
        if (result.getStatus().m_NetworkError == kMultiLogContentNotFound
            || result.errorCode == ATransfer::eHostServerErrorS3AccessFailed) {
            space->setHostProtocolVersion(0);
        } else if (CHostServerProtocolV3Private::isTransportFailure(result)) {
            // Low 32 bits of the duration as a signed number, as the
            // statistics keep it.
            const qint64 twice = 2 * qint64(qint32(quint32(quint64(durationMs))));
            const qint64 wait = qMax(twice, minRetryMs());
            space->record().MultiLogDueTime = nowMs + wait;
            ret = qMin(ret, wait);
        }
    }
    return ret;
}

void CMultiGetLogTask::reachedEndOfLog(CSpace& space)
{
    const quint32 spaceID = space.getSpaceID();
    CSpaceRecord& record = space.record();
    if (record.SnapshotRequested.load()) {
        const int waiting = EventLevels::instance()->sumCounters(spaceID, {kMultiLogSlotEventsOut, kMultiLogSlotTransfersOut});
        record.LogDrainedForSnapshot.store(waiting == 0);
    }
    if (!settings()->isScanQueueFlagSetAndFalse())
        spaceFileCacheManager()->reachedEndOfLog(spaceID);
}

#include "CCacheContext.h"

#include "CAssertText.h"
#include "CGlobal.h"
#include "CStringHelper.h"
#include "CSwitchBoard.h"
#include "sync/CArchiveManager.h"
#include "sync/COfflineArchiveManager.h"

CCacheContext::CCacheContext(QObject* parent)
    : QObject(parent)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(hub, &CSwitchBoard::doVersionCacheCleanupProgress, this,
                             &CCacheContext::onVersionCacheCleanupProgress);
    connected &= bool(connect(hub, &CSwitchBoard::doJunkInCacheChanged, this, &CCacheContext::onJunkInCacheChanged));
    connected &= bool(
        connect(hub, &CSwitchBoard::currentArchiveSizeChanged, this, &CCacheContext::onCurrentArchiveSizeChanged));
    KX_ASSERT_TEXT(connected, "connect_result");
}

qlonglong CCacheContext::cacheUsed() const
{
    // A clean-up may briefly count more removed than the cache held.
    const qint64 size = archiveManager()->getCurrentArchiveSize();
    return size > 0 ? size : 0;
}

qlonglong CCacheContext::offlineCacheUsed() const
{
    return COfflineArchiveManager::instance()->getOfflineArchiveSize();
}

QString CCacheContext::displayBytes(const QVariant& bytes_int64) const
{
    if (!bytes_int64.canConvert<qint64>()) {
        KX_ASSERT(bytes_int64.canConvert<qint64>());
        return bytes_int64.toString();
    }
    bool ok = false;
    const qint64 bytes = bytes_int64.toLongLong(&ok);
    if (!ok) {
        KX_ASSERT(bytes_int64.canConvert<qint64>());
        return bytes_int64.toString();
    }
    if (bytes == -1)
        return tr("Unlimited");
    return CStringHelper().bytesToTextRepresentation(bytes, 0, 'f', 1, ' ');
}

void CCacheContext::onVersionCacheCleanupProgress(qlonglong, qlonglong)
{
    onCurrentArchiveSizeChanged();
}

void CCacheContext::onJunkInCacheChanged(bool)
{
    emit cacheUsedChanged(cacheUsed());
}

void CCacheContext::onCurrentArchiveSizeChanged()
{
    emit cacheUsedChanged(cacheUsed());
    emit offlineCacheUsedChanged(offlineCacheUsed());
}

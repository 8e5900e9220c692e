/*
 * Collects the manager's transfers into groups by Space and direction and turns each group into
 * one model row. A fetch first settles which Spaces are wanted, then sorts the matching resources
 * into the groups, then builds the rows, looking up the versions and files behind each resource in
 * the item cache. The rows use the role numbers and row IDs of CTransferListModel, which later
 * finds and updates them by these. Nothing is kept between fetches.
 */
#include "CTransferModelDataFetcher.h"

#include <QCoreApplication>
#include <QMap>

#include "CAssertText.h"
#include "core/CGuiItemCache.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "models/CTransferListModel.h"
#include "transfer/CTransferManager.h"

namespace {

using T = CTransferListModel;

// Describes one file version for the details of a row. If the version or its file can't be found,
// the result is an empty map; it still takes its place in the list, and progress notices pass over
// it because it has no ResourceID.
QVariantMap versionDetail(quint32 versionID, double progress, const QByteArray& resourceID)
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    const CDBVersion version = cache->getVersionByID(versionID, true);
    if (!version.isValid(true)) {
        KX_ASSERT_TEXT(false, "version.isValid()");
        return QVariantMap();
    }
    const CDBFile file = cache->getFileByID(version.getFileID(), true);
    if (!file.isValid(true)) {
        KX_ASSERT_TEXT(false, "file.isValid()");
        return QVariantMap();
    }
    const QString pathAndName = file.getPath() + file.getName();
    return QVariantMap {{QStringLiteral("DetailMessage"), pathAndName},
                        {QStringLiteral("FileID"), file.getID()},
                        {QStringLiteral("VersionID"), versionID},
                        {QStringLiteral("FilePathAndName"), pathAndName},
                        {QStringLiteral("TransferProgress"), progress},
                        {QStringLiteral("ResourceID"), resourceID}};
}

// Carries the same keys as a real entry, so readers need no special case; the empty ResourceID
// keeps progress notices from matching it.
QVariantMap moreEntry()
{
    return QVariantMap {{QStringLiteral("DetailMessage"), QStringLiteral("...")},
                        {QStringLiteral("FileID"), 0u},
                        {QStringLiteral("VersionID"), 0u},
                        {QStringLiteral("FilePathAndName"), QString()},
                        {QStringLiteral("TransferProgress"), 0.0},
                        {QStringLiteral("ResourceID"), QByteArray()}};
}

CModelData buildRow(uint spaceID, int type, const QList<QByteArray>& resources)
{
    ATransferManager* manager = CTransferManager::instance();
    QVariantList details;
    int count = 0;
    // A group of one transfer shows how far it has come in its row as well:
    // a list fetched while the transfer waits gets no further progress notice.
    const bool single = resources.size() == 1;
    double rowProgress = 0.0;
    for (const QByteArray& resourceID : resources) {
        const double known = T::progressFraction(manager->getProgress(resourceID));
        // A lone transfer's negative marker is raised to zero, since the value also becomes the
        // row's progress: -0.02 turns into 0.0. In a larger group the entries keep the marker and
        // the row stays at 0.0.
        const double progress = single ? qMax(0.0, known) : known;
        if (single)
            rowProgress = progress;
        for (int versionID : manager->getVersionIDs(resourceID, true)) {
            // Counting goes on past the limit because the message states the full number: 75
            // versions give 60 entries, one "..." and a text for 75 files.
            ++count;
            if (count <= T::kMaxDetails)
                details.append(versionDetail(quint32(versionID), progress, resourceID));
        }
    }
    // Only what does not fit is summed up: a group of exactly the limit shows all.
    if (count > T::kMaxDetails)
        details.append(moreEntry());
    // The macro only marks the texts for the translation tools; the translate call below looks
    // them up and uses count for %n and the plural form.
    const char* text = type == T::Download ? QT_TRANSLATE_N_NOOP("TransferDelegate", "%n file(s) downloading.")
                                           : QT_TRANSLATE_N_NOOP("TransferDelegate", "%n file(s) uploading.");
    CModelData row;
    row.insert(T::TransferID, T::rowID(type, spaceID));
    row.insert(T::Type, type);
    row.insert(T::IconUrl, type == T::Download ? QStringLiteral("ic_kontext_offline") : QStringLiteral("ic_kontext_aktiv"));
    row.insert(T::SpaceName, spaceManager()->getSpaceName(spaceID));
    row.insert(T::Message, QCoreApplication::translate("TransferDelegate", text, "SPACEFOLDER", count));
    row.insert(T::Details, details);
    row.insert(T::SpaceID, spaceID);
    row.insert(T::TransferProgress, rowProgress);
    return row;
}

} // namespace

CTransferModelDataFetcher::CTransferModelDataFetcher()
    : CModelDataFetcher(Single)
{ }

CFetchResult CTransferModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    // Rows are always built as a whole list; any other kind of request gets an empty result.
    if (fetchRequest.fetchType() != CFetchInfo::FullFetch) {
        KX_ASSERT_TEXT(false, "fetchRequest.fetchType() == CFetchInfo::FullFetch");
        return CFetchResult();
    }
    const QVariant key = fetchRequest.key();
    const QList<quint32> spaceIDs = key.isNull() ? spaceManager()->getSpaceIDs() : QList<quint32> {key.toUInt()};
    const QSet<quint32> listed(spaceIDs.cbegin(), spaceIDs.cend());
    ATransferManager* manager = CTransferManager::instance();
    // Ordered by Space, uploads before downloads; resources in the manager's order.
    QMap<QPair<uint, int>, QList<QByteArray>> groups;
    for (const QByteArray& resourceID : manager->getTransferList()) {
        const uint spaceID = manager->getTransferSpaceID(resourceID);
        if (!listed.contains(spaceID))
            continue;
        // The pair sorts by Space and then by type, with Upload 0 and Download 1: Space 3 uploads,
        // Space 3 downloads, Space 5 uploads. A group comes into being with its first resource, so
        // no row is ever built for an empty one.
        groups[qMakePair(spaceID, T::typeOfState(manager->getTransferState(resourceID)))].append(resourceID);
    }
    CModelDataList rows;
    rows.reserve(groups.size());
    for (auto it = groups.cbegin(); it != groups.cend() && isFetchAllowed(); ++it)
        rows << buildRow(it.key().first, it.key().second, it.value());
    // The loop may have stopped early. Returned as a full fetch, a partial list would look as if
    // the remaining transfers were gone, so it is dropped.
    if (!isFetchAllowed())
        return CFetchResult();
    CFetchResult result(CFetchInfo::FullFetch, key);
    result.setModelDataList(rows);
    return result;
}

/*
 * Keeps the transfer rows current between fetches. A change in the number of transfers asks for a
 * new fetch, while a progress notice is written straight into the matching row and its detail
 * entries. That row is found through an ID built from direction and Space, so rowID and
 * typeOfState must give the same answers here as in the fetcher that builds the rows. When a
 * notice can't be matched, the list falls back to a throttled refresh.
 */
#include "CTransferListModel.h"

#include <QCoreApplication>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/IResourceTransferState.h"
#include "models/CModelDataFetcherController.h"
#include "models/CTransferModelDataFetcher.h"
#include "transfer/CTransferManager.h"

CTransferListModel::CTransferListModel(int sortSettingsID, const QString& scope, QObject* parent)
    : CDataListModel(scope, makeRoleNames(staticMetaObject, scope), onFetcherThread(new CTransferModelDataFetcher),
                     NumericalAsc, sortSettingsID, parent)
{
    // Made here, not in init(): a list that is only ever refreshed (the
    // feed of one Space) follows progress and counts too.
    connectNotices();
}

CTransferListModel::~CTransferListModel() = default;

void CTransferListModel::connectNotices()
{
    bool ok = connect(CSwitchBoard::instance(), &CSwitchBoard::doProgressChanged, this,
                      &CTransferListModel::onProgressChanged);
    ok &= bool(connect(CTransferManager::instance(), &ATransferManager::transferCountChanged, this,
                       &CTransferListModel::onTransferCountChanged));
    KX_ASSERT_TEXT(ok, "connect_result");
}

QString CTransferListModel::rowID(int type, uint spaceID)
{
    // Direction comes first: a download (1) in Space 12 has the row ID "1_12".
    return QStringLiteral("%1_%2").arg(type).arg(spaceID);
}

// Any state other than the two download states counts as an upload, so a new download state has to
// be added here or its transfers land in the upload row.
int CTransferListModel::typeOfState(int transferState)
{
    return transferState == IResourceTransferState::eDownloadWaiting
            || transferState == IResourceTransferState::eDownloading
        ? Download
        : Upload;
}

QVariant CTransferListModel::data(const QModelIndex& index, int role) const
{
    // The section title is the same for each row, so it is answered here and not stored in the row
    // data; an index outside the filtered rows goes to the base class.
    if (role == Section && index.isValid() && index.row() >= 0 && index.row() < m_FilteredData.size())
        return QCoreApplication::translate("TransferDelegate", "Transfers");
    return CDataListModel::data(index, role);
}

void CTransferListModel::onTransferCountChanged()
{
    refreshThrottled();
}

void CTransferListModel::onProgressChanged(const QByteArray& resourceID)
{
    ATransferManager* manager = CTransferManager::instance();
    const uint spaceID = manager->getTransferSpaceID(resourceID);
    if (spaceID == 0) {
        LOG_INFO << "onProgressChanged, but package not found.";
        refreshThrottled();
        return;
    }
    // A null key means all Spaces. A list keyed to Space 7 drops a notice for Space 9 here, before
    // any row is looked up.
    if (!m_Key.isNull() && m_Key.toUInt() != spaceID)
        return;
    const int type = typeOfState(manager->getTransferState(resourceID));
    const double progress = progressFraction(manager->getProgress(resourceID));
    const QString id = rowID(type, spaceID);
    CModelData row = getModelDataByIDRole(id);
    if (row.isEmpty()) {
        LOG_INFO << "onProgressChanged, but model data not found.";
        refreshThrottled();
        return;
    }
    QVariantList details = row.value(Details).toList();
    bool oneResource = true;
    QByteArray previous;
    for (int i = 0; i < details.size(); ++i) {
        QVariantMap entry = details.at(i).toMap();
        const QByteArray entryResource = entry.value(QStringLiteral("ResourceID")).toByteArray();
        // The closing "..." entry belongs to no transfer.
        if (entryResource.isEmpty())
            continue;
        // A row can gather several transfers. The loop runs on after a match, because one transfer
        // may own many entries and because a different resource further down must still clear
        // oneResource. With entries A, A, B a notice for A updates the first two entries and
        // leaves the row's own progress as it was.
        if (!previous.isEmpty() && entryResource != previous)
            oneResource = false;
        previous = entryResource;
        if (entryResource == resourceID) {
            entry.insert(QStringLiteral("TransferProgress"), progress);
            details[i] = entry;
        }
    }
    row.insert(Details, details);
    if (oneResource)
        row.insert(TransferProgress, progress);
    applyPartialData(QMap<QVariant, CModelData> {{id, row}});
    applyFilter();
}

void CTransferListModel::onStartSearch()
{
    m_Filter = makeSearchFilter(QList<int> {Message, SpaceName}, m_SearchString);
    applyFilter();
}

// "DetailMessage" is a key of the detail entries and not a role, so only this overload, which goes
// by name, knows it.
bool CTransferListModel::sortsAsText(const QString& roleName) const
{
    return roleName == QLatin1String("SpaceName") || roleName == QLatin1String("Message")
        || roleName == QLatin1String("DetailMessage");
}

bool CTransferListModel::sortsAsText(int role) const
{
    return role == SpaceName || role == Message;
}

#include "CVersionListModel.h"

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/CGuiItemCache.h"
#include "core/CSpaceManager.h"
#include "models/CFileBrowser.h"
#include "models/CFileModelDataFetcher.h"
#include "models/CGuiEventsFinishedTrigger.h"
#include "models/CGuiEventsFinishedTriggerManager.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "models/CVersionModelDataFetcher.h"
#include "sync/CGenerateEvent.h"
#include "sync/COfflineArchiveManager.h"
#include "transfer/CTransferManager.h"

namespace {

QHash<int, QByteArray> versionRoleNames()
{
    qRegisterMetaType<CChoiceResponse>("CChoiceResponse");
    return CDataListModel::makeRoleNames(CVersionListModel::staticMetaObject, QStringLiteral("version"));
}

bool isRecentVersionRow(const CModelData& row)
{
    return row.value(CVersionListModel::IsRecentVersionSection).toBool();
}

// The current version's rows first, each group in the order the base sort gives.
template <class List, class Sort, class IsRecent> void sortCurrentVersionFirst(List& rows, Sort sortGroup, IsRecent recent)
{
    List first;
    List others;
    for (const auto& row : qAsConst(rows))
        (recent(row) ? first : others).append(row);
    sortGroup(first);
    sortGroup(others);
    rows = first + others;
}

QVariant versionIDVariant(uint id)
{
    return QVariant::fromValue(id);
}

} // namespace

CVersionListModel::CVersionListModel(QObject* parent)
    : CDataListModel(QStringLiteral("version"), versionRoleNames(), onFetcherThread(new CVersionModelDataFetcher),
                     NumericalDesc, SSID_None, parent)
{
    connectSignals();
}

void CVersionListModel::connectSignals()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool ok = connect(hub, &CSwitchBoard::fileEntryChanged, this, &CVersionListModel::maybeRefresh);
    ok &= bool(connect(hub, &CSwitchBoard::versionEntryChanged, this, &CVersionListModel::onVersionEntryChanged));
    ok &= bool(connect(hub, &CSwitchBoard::doProgressChanged, this, &CVersionListModel::onProgressChanged));
    const auto announce = &CVersionListModel::currentVersionModelDataChanged;
    ok &= bool(connect(this, &QAbstractItemModel::dataChanged, this, announce));
    // A row asked for before it was fetched arrives with a fetch.
    ok &= bool(connect(this, &CDataListModel::dataFetched, this, announce));
    KX_ASSERT_TEXT(ok, "connect_result");
}

// ---- Properties and rows ---------------------------------------------------------

void CVersionListModel::setCurrentVersionIDRole(const QVariant& id)
{
    if (id == m_CurrentVersionIDRole)
        return;
    m_CurrentVersionIDRole = id;
    emit currentVersionModelDataChanged();
}

QVariant CVersionListModel::data(const QModelIndex& index, int role) const
{
    if (role < Qt::UserRole)
        return QVariant();
    if (!index.isValid() || index.row() < 0 || index.row() >= m_FilteredData.size()) {
        KX_ASSERT_TEXT(false, "index.isValid() && (index.row() >= 0) && (index.row() < m_FilteredData.size())");
        return QVariant();
    }
    return CDataListModel::data(index, role == Section ? int(IsRecentVersionSection) : role);
}

bool CVersionListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.row() < m_FilteredData.size() && data(index, role) == value)
        return true;
    return storeValue(index, value, role);
}

void CVersionListModel::dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const
{
    sortCurrentVersionFirst(
        data, [&](QList<QPair<CModelData, int>>& group) { CDataListModel::dataSort(group, sortRole, order); },
        [](const QPair<CModelData, int>& row) { return isRecentVersionRow(row.first); });
}

void CVersionListModel::dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const
{
    sortCurrentVersionFirst(
        data, [&](CModelDataList& group) { CDataListModel::dataSort(group, sortRole, order); }, isRecentVersionRow);
}

bool CVersionListModel::rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const
{
    if (isRecentVersionRow(a) != isRecentVersionRow(b))
        return isRecentVersionRow(a);
    return CDataListModel::rowPrecedes(a, b, sortRole, descending);
}

bool CVersionListModel::isSameRow(const CModelData& a, const CModelData& b, int sortRole) const
{
    return isRecentVersionRow(a) == isRecentVersionRow(b) && CDataListModel::isSameRow(a, b, sortRole);
}

int CVersionListModel::sortRole() const
{
    switch (m_SortType) {
    case AlphabeticalAsc:
    case AlphabeticalDesc: return CreatorDisplayName;
    case NumericalAsc:
    case NumericalDesc: return VersionNumber;
    default: return 0;
    }
}

bool CVersionListModel::sortsAsText(const QString& roleName) const
{
    static const QStringList names {QStringLiteral("CreatorDisplayName"), QStringLiteral("DeleterDisplayName"),
                                    QStringLiteral("VersionDisplayNumber"),
                                    QStringLiteral("ParentVersionDisplayNumber")};
    return names.contains(roleName);
}

bool CVersionListModel::sortsAsText(int role) const
{
    return role == CreatorDisplayName || role == DeleterDisplayName || role == VersionDisplayNumber
        || role == ParentVersionDisplayNumber;
}

void CVersionListModel::onStartSearch()
{
    m_Filter = makeSearchFilter(
        QList<int> {CreatorDisplayName, DeleterDisplayName, VersionDisplayNumber, ParentVersionDisplayNumber},
        m_SearchString);
    applyFilter();
}

// ---- Refresh triggers ---------------------------------------------------------------

void CVersionListModel::maybeRefresh(const CDBFile& file)
{
    bool ok = false;
    const uint shown = m_Key.toUInt(&ok);
    if (m_Key.isValid() && ok && shown == file.getID())
        refreshThrottled();
}

void CVersionListModel::onVersionEntryChanged(const CDBVersion& versionEntry)
{
    // New versions arrive with their file's change.
    if (!getModelDataByIDRole(versionIDVariant(versionEntry.getID())).isEmpty())
        refreshThrottled(QVariant(uint(versionEntry.getFileID())));
}

void CVersionListModel::onProgressChanged(const QByteArray& resourceID)
{
    CTransferManager* transfers = CTransferManager::instance();
    if (!transfers)
        return;
    const QVector<int> cached = transfers->getVersionIDs(resourceID, false);
    if (!cached.isEmpty()) {
        refreshIfShown(cached);
        return;
    }
    const CModelCallback<CVersionListModel> back(this);
    execAsync(this, [back, resourceID] {
        const QVector<int> read = CTransferManager::instance()->getVersionIDs(resourceID, true);
        back.post([read](CVersionListModel* self) { self->refreshIfShown(read); });
    });
}

void CVersionListModel::refreshIfShown(const QVector<int>& versionIDs)
{
    for (const int id : versionIDs)
        if (getRowByIDRole(versionIDVariant(uint(id))) >= 0) {
            refreshThrottled(key());
            return;
        }
}

// ---- Questions ------------------------------------------------------------------

void CVersionListModel::ask(const CModelData& item, const QString& title, const QString& button, int role, int id,
                            const char* member)
{
    CChoiceRequest request = CChoiceRequest::withCancel(this, member, title, QVariant::fromValue(item));
    request.addCustomButton(button, role, id);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CVersionListModel::deleteFinally(const CModelData& item)
{
    ask(item,
        tr("Would you really like to permanently delete version: %1?")
            .arg(item.value(VersionDisplayNumber).toString()),
        tr("Delete on Server"), CNativeButtonDialog::DestructiveRole, ChoiceDeleteFinallyConfirmed,
        "1onDeleteFinallyConfirmationDone(CChoiceResponse)");
}

void CVersionListModel::resolveConflict(const CModelData& item)
{
    const QString title = item.value(Current).toBool()
        ? tr("Resolve conflict?")
        : tr("Resolve conflict and make version: %1 current?").arg(item.value(VersionDisplayNumber).toString());
    ask(item, title, tr("Resolve conflict"), CNativeButtonDialog::AcceptRole, ChoiceResolveConflictConfirmed,
        "1onResolveConflictConfirmationDone(CChoiceResponse)");
}

void CVersionListModel::setCurrentVersion(const CModelData& item)
{
    if (item.value(Current).toBool()) {
        KX_ASSERT_TEXT(false, "!item[Current].toBool()");
        return;
    }
    ask(item, tr("Make version: %1 current?").arg(item.value(VersionDisplayNumber).toString()), tr("Make Current"),
        CNativeButtonDialog::AcceptRole, ChoiceSetCurrentVersionConfirmed,
        "1onSetCurrentVersionConfirmationDone(CChoiceResponse)");
}

void CVersionListModel::setOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser)
{
    if (!askUser) {
        switchOfflineAvailable(item.value(VersionID).toUInt(), offlineAvailable);
        return;
    }
    ask(item, tr("Change Offline Availability?"), offlineAvailable ? tr("Enable") : tr("Disable"),
        CNativeButtonDialog::AcceptRole, offlineAvailable ? ChoiceOfflineAvailable : ChoiceNonOfflineAvailable,
        "1onChangeOfflineAvailableConfirmationDone(CChoiceResponse)");
}

uint CVersionListModel::answeredVersionID(const CChoiceResponse& response, int expected, const char* assertText)
{
    const int button = response.buttonID();
    if (button == 0 || button == -1)
        return 0;
    if (button != expected) {
        KX_ASSERT_TEXT(false, assertText);
        return 0;
    }
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<CModelData>()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().isValid() && "
                              "response.key().canConvert<CModelData>()");
        return 0;
    }
    const uint id = key.value<CModelData>().value(VersionID).toUInt();
    KX_ASSERT_TEXT(id, "id");
    return id;
}

void CVersionListModel::onDeleteFinallyConfirmationDone(CChoiceResponse response)
{
    const uint id = answeredVersionID(response, ChoiceDeleteFinallyConfirmed,
                                      "response.buttonID() == ChoiceDeleteFinallyConfirmed");
    if (id)
        generateForVersion(id, true, false);
}

void CVersionListModel::onResolveConflictConfirmationDone(CChoiceResponse response)
{
    const uint id = answeredVersionID(response, ChoiceResolveConflictConfirmed,
                                      "response.buttonID() == ChoiceResolveConflictConfirmed");
    if (id) {
        generateForVersion(id, false, true);
        emit doCurrentVersionChosen(id);
    }
}

void CVersionListModel::onSetCurrentVersionConfirmationDone(CChoiceResponse response)
{
    const uint id = answeredVersionID(response, ChoiceSetCurrentVersionConfirmed,
                                      "response.buttonID() == ChoiceSetCurrentVersionConfirmed");
    if (id) {
        generateForVersion(id, false, false);
        emit doCurrentVersionChosen(id);
    }
}

void CVersionListModel::onChangeOfflineAvailableConfirmationDone(CChoiceResponse response)
{
    const int button = response.buttonID();
    if (button == 0 || button == -1)
        return;
    if (button != ChoiceOfflineAvailable && button != ChoiceNonOfflineAvailable) {
        KX_ASSERT_TEXT(false, "(response.buttonID() == ChoiceOfflineAvailable) || (response.buttonID() == "
                              "ChoiceNonOfflineAvailable)");
        return;
    }
    const uint id = answeredVersionID(response, button, "");
    if (id)
        switchOfflineAvailable(id, button == ChoiceOfflineAvailable);
}

// ---- Kernel work ------------------------------------------------------------------

void CVersionListModel::generateForVersion(uint versionID, bool deleteFinally, bool resolve)
{
    execAsync(this, [versionID, deleteFinally, resolve] {
        CGenerateEvent generator;
        if (deleteFinally)
            generator.deleteFileVersion(versionID);
        else
            generator.setCurrentFileVersion(versionID, resolve);
        generator.commit();
    });
}

void CVersionListModel::switchOfflineAvailable(uint versionID, bool on)
{
    const CModelCallback<CVersionListModel> back(this);
    execAsync(this, [back, versionID, on] {
        if (!COfflineArchiveManager::instance()->setVersionOfflineAvailable(versionID, on))
            return;
        back.post([versionID, on](CVersionListModel* self) {
            const QModelIndex index = self->getIndexByIDRole(versionIDVariant(versionID));
            if (index.isValid())
                self->setData(index, on, OfflineAvailable);
        });
    });
}

void CVersionListModel::exportFileVersion(const CModelData& item, bool openWith)
{
    const uint id = item.value(VersionID).toUInt();
    const CModelCallback<CVersionListModel> back(this);
    execAsync(this, [back, id, openWith] {
        CGuiItemCache* cache = CGuiItemCache::instance();
        const CDBVersion version = cache->getVersionByID(id);
        if (!version.isValid(true)) {
            KX_ASSERT_TEXT(false, "version.isValid()");
            return;
        }
        const CDBFile file = cache->getFileByID(version.getFileID());
        if (!file.isValid(true)) {
            KX_ASSERT_TEXT(false, "file.isValid()");
            return;
        }
        if (file.getCurrentVersionIDInFS() == id) {
            // The desktop is asked from the GUI thread, as every open is.
            const CPath root = spaceManager()->getSpaceRoot(file.getSpaceID());
            back.post([root, file, openWith](CVersionListModel*) { openInPlace(root, file, openWith); });
            return;
        }
        CGenerateEvent generator;
        CPath target;
        generator.exportFileVersion(id, target);
        if (target.isEmpty())
            return;
        QSharedPointer<CGuiEventsFinishedTrigger> trigger;
        if (openWith)
            trigger.reset(new CGuiEventsFinishedOpenFileWithApplicationTrigger({target}, true));
        else
            trigger.reset(new CGuiEventsFinishedOpenFileTrigger({target}, true));
        CGuiEventsFinishedTriggerManager::instance()->addTrigger(generator.getGroupGlobalID(), trigger);
        generator.commit();
    });
}

bool CVersionListModel::openInPlace(const CPath& spaceRoot, const CDBFile& file, bool openWith)
{
    const QString local = CFileModelDataFetcher::safeLocalPath(spaceRoot, file);
    if (local.isEmpty()) {
        LOG_WARNING << "not opening a path outside its Space folder, file" << file.getID();
        return false;
    }
    CFileBrowser browser;
    return openWith ? browser.openFileWithApplication(CPath(local), QString(), false)
                    : browser.openFile(CPath(local), false);
}

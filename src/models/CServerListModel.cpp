#include "CServerListModel.h"

#include <QCoreApplication>

#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "core/CSpaceManager.h"
#include "kernel/CAssertText.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CServerModelDataFetcher.h"

namespace {

// The default server leads the list in every sort order.
template <class List, class IsDefault> void moveDefaultToFront(List& rows, IsDefault isDefault)
{
    for (int index = 0; index < rows.size(); ++index)
        if (isDefault(rows.at(index))) {
            if (index > 0)
                rows.move(index, 0);
            return;
        }
}

} // namespace

CServerListModel::CServerListModel(int filter, const QString& scope, QObject* parent)
    : CDataListModel(scope, makeRoleNames(staticMetaObject, scope), onFetcherThread(new CServerModelDataFetcher),
        AlphabeticalAsc, SSID_None, parent, QVariant(filter))
{
    qRegisterMetaType<CTransferUrl>("CTransferUrl");
    const bool connected = connect(
        CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified, this, qOverload<>(&CDataListModel::refreshThrottled));
    KX_ASSERT_TEXT(connected, "connect_result");
}

int CServerListModel::serverTypeOf(const CTransferUrl& url)
{
    switch (url.getType()) {
    case CTransferUrl::eKX1:
    case CTransferUrl::eKX2: return CloudServer;
    case CTransferUrl::eDAV: return WebDAVServer;
    case CTransferUrl::eKXP: return PersonalServer;
    default: return InvalidServerType;
    }
}

QString CServerListModel::typeName(int type)
{
    switch (type) {
    case CloudServer: return tr("Quillmere Cloud");
    case PersonalServer: return tr("Quillmere Personal Server");
    case WebDAVServer: return tr("WebDAV Server");
    default: return QString();
    }
}

bool CServerListModel::isTypeEnabled(int type)
{
    switch (type) {
    case CloudServer: return settings()->getBool(ESetting::EnableEnterpriseServer);
    case PersonalServer: return settings()->getBool(ESetting::EnableKxps);
    case WebDAVServer: return settings()->getBool(ESetting::EnableWebdav);
    default: return false;
    }
}

QString CServerListModel::defaultServerName()
{
    return settings()->getString(ESetting::DefaultServer);
}

bool CServerListModel::canCreateWebDAVServer() const
{
    return settings()->getBool(ESetting::EnableWebdav);
}

bool CServerListModel::canCreatePersonalServer() const
{
    return settings()->getBool(ESetting::EnableKxps);
}

bool CServerListModel::canImportServer() const
{
    return settings()->getBool(ESetting::EnableImportServer);
}

// ---- Rows

bool CServerListModel::onNewData(const CFetchResult& fetchResult)
{
    if (!CDataListModel::onNewData(fetchResult))
        return false;
    uint count = 0;
    for (const CModelData& row : qAsConst(m_FilteredData))
        if (row.value(Enabled).toBool())
            ++count;
    if (count != m_UsableServerCount) {
        m_UsableServerCount = count;
        emit usableServerCountChanged(count);
    }
    return true;
}

void CServerListModel::dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const
{
    CDataListModel::dataSort(data, sortRole, order);
    moveDefaultToFront(data, [](const QPair<CModelData, int>& row) { return row.first.value(Default).toBool(); });
}

void CServerListModel::dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const
{
    CDataListModel::dataSort(data, sortRole, order);
    moveDefaultToFront(data, [](const CModelData& row) { return row.value(Default).toBool(); });
}

bool CServerListModel::rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const
{
    const bool defaultA = a.value(Default).toBool();
    if (defaultA != b.value(Default).toBool())
        return defaultA;
    return CDataListModel::rowPrecedes(a, b, sortRole, descending);
}

bool CServerListModel::isSameRow(const CModelData& a, const CModelData& b, int sortRole) const
{
    return a.value(Default).toBool() == b.value(Default).toBool() && CDataListModel::isSameRow(a, b, sortRole);
}

int CServerListModel::sortRole() const
{
    return m_SortType == AlphabeticalAsc || m_SortType == AlphabeticalDesc ? ServerName : ServerID;
}

bool CServerListModel::sortsAsText(const QString& roleName) const
{
    static const QStringList names {QStringLiteral("ServerName"), QStringLiteral("ServerDisplayTypeName"),
        QStringLiteral("OwnerName"), QStringLiteral("OwnerDisplayName"), QStringLiteral("ServerDisplayURL"),
        QStringLiteral("ServerPath"), QStringLiteral("UserName")};
    return names.contains(roleName);
}

bool CServerListModel::sortsAsText(int role) const
{
    return role == ServerName || role == ServerDisplayTypeName || role == OwnerName || role == OwnerDisplayName
        || role == ServerDisplayURL || role == ServerPath || role == UserName;
}

QVariantMap CServerListModel::getServerDataByUrl(const QByteArray& serverGlobalID, const CTransferUrl& url) const
{
    const int type = serverTypeOf(url);
    if (type != WebDAVServer && type != PersonalServer) {
        KX_ASSERT_TEXT(false, "false");
        return QVariantMap();
    }
    CModelData row;
    row.insert(ServerID, 0);
    row.insert(ServerGlobalID, serverGlobalID);
    row.insert(ServerName, QString());
    CServerModelDataFetcher::addUrlRoles(row, url);
    if (type != PersonalServer)
        row.remove(Port);
    row.remove(Enabled);
    return getVariantByModelData(row);
}

// ---- Default server and deletion

void CServerListModel::setDefaultServer(const CModelData& item)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    if (!item.value(Enabled).toBool())
        return;
    if (settings()->setSetting(int(ESetting::DefaultServer), item.value(ServerName).toString()))
        refresh();
}

void CServerListModel::deleteServer(const CModelData& item)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    CAlertRequest request;
    request.setReceiver(this);
    request.setMember(QByteArrayLiteral("1onDeleteServerConfirmation(CAlertResponse)"));
    request.setTitle(tr("Remove Server"));
    request.setText(QCoreApplication::translate("SPACEFOLDER",
        "The server access parameters will be deleted. Spaces on the server "
        "will not be affected.\nDo you wish to remove this server?"));
    request.standardButtons = CNativeButtonDialog::Remove | CNativeButtonDialog::Cancel;
    request.setKey(item.value(ServerID));
    CNativeAlertManager::instance()->showAlert(request);
}

void CServerListModel::onDeleteServerConfirmation(CAlertResponse response)
{
    if (response.button() != CNativeButtonDialog::Remove)
        return;
    if (response.key().isNull() || !response.key().isValid()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().isValid()");
        return;
    }
    bool ok = false;
    const quint32 serverID = response.key().toUInt(&ok);
    if (!ok || !serverID) {
        KX_ASSERT_TEXT(false, "ok && serverID");
        return;
    }
    const CModelCallback<CServerListModel> back(this);
    execAsync(this, [back, serverID] {
        if (!spaceManager()->deleteServer(serverID)) {
            showOkAlert(tr("Error deleting server"), tr("Failed to delete server"));
            return;
        }
        back.post([](CServerListModel* model) { model->refresh(); });
    });
}

void CServerListModel::showOkAlert(const QString& title, const QString& text)
{
    showNativeAlert(title, text, CNativeButtonDialog::Ok, CAlertRequest::Callback());
}

#include "CServerModelDataFetcher.h"

#include "CDateTimeHelper.h"
#include "CStringHelper.h"
#include "core/CHostQuotaInfo.h"
#include "core/CServer.h"
#include "core/CServerIterator.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/ILoginDataHook.h"
#include "kernel/CAssertText.h"
#include "misc/CTransferUrl.h"
#include "models/CServerListModel.h"

namespace {

// The text of a size the host reports in bytes; an empty value counts 0.
QString sizeText(const CStringHelper& sizes, const QString& value)
{
    return sizes.bytesToTextRepresentation(qlonglong(value.trimmed().toULongLong()));
}

QString localUserName()
{
    const ILoginDataHook* login = ILoginDataHook::hook();
    return login ? login->userName() : QString();
}

void addDepotRoles(CModelData& row, const CServer& server, const CStringHelper& sizes)
{
    const CHostQuotaInfo quota = spaceManager()->getStatisticsForServer(server.getServerGlobalID(), false);
    const int type = server.getServerURL().getType();
    const bool hasQuota = !quota.depotStatus.isEmpty() || !quota.spaceTraffic.isEmpty() || !quota.spaceDisk.isEmpty()
        || !quota.depotTrafficLimit.isEmpty() || !quota.depotTrafficUsed.isEmpty() || !quota.depotDiskLimit.isEmpty()
        || !quota.depotDiskUsed.isEmpty();
    const QString owner = server.getOwnerName();
    row.insert(CServerListModel::DepotLimit, sizeText(sizes, quota.depotDiskLimit));
    row.insert(CServerListModel::DepotUsed, sizeText(sizes, quota.depotDiskUsed));
    row.insert(CServerListModel::ShowDepotInfo, (type == CTransferUrl::eKX2 || type == CTransferUrl::eKXP) && hasQuota);
    row.insert(
        CServerListModel::CanInformOwner, type == CTransferUrl::eKX2 && !owner.isEmpty() && owner != localUserName());
}

} // namespace

CServerModelDataFetcher::CServerModelDataFetcher()
    : CModelDataFetcher(Single)
{ }

CFetchResult CServerModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(
        fetchRequest.fetchType() == CFetchInfo::FullFetch, "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    CFetchResult result(CFetchInfo::FullFetch, fetchRequest.key());
    const bool onlyEnabled = fetchRequest.key().toBool();
    const CStringHelper sizes;
    CModelDataList rows;
    // The server a new Space goes to: the chosen one, else the first usable
    // one (which then becomes the chosen one), so that the mark never differs
    // from where a creation goes.
    const QString defaultName = spaceManager()->getDefaultServerName();
    CServerIterator servers = spaceManager()->getServerIterator(onlyEnabled);
    QSharedPointer<CServer> server;
    while (servers.next(server)) {
        CServerUnlocker unlocker(server.data(), server);
        if (!isFetchAllowed())
            return CFetchResult();
        const CModelData row = makeRow(*server, sizes, defaultName);
        if (!row.isEmpty())
            rows << row;
    }
    result.setModelDataList(rows);
    return result;
}

void CServerModelDataFetcher::addUrlRoles(CModelData& row, const CTransferUrl& url)
{
    const int type = CServerListModel::serverTypeOf(url);
    QUrl shown = url.getUrl();
    const CTransferPath path = url.getPath();
    QString pathText = path.toString();
    if (type == CServerListModel::WebDAVServer) {
        // The last segment is the start folder; the rest is the server's address.
        pathText = path.last();
        shown.setPath(path.getParent().toString());
        shown.setQuery(QString());
    } else {
        shown.setPath(QString());
        shown.setQuery(QString());
    }
    shown.setFragment(QString());
    row.insert(CServerListModel::ServerDisplayTypeName, CServerListModel::typeName(type));
    row.insert(CServerListModel::ServerDisplayURL, shown.toString(QUrl::RemoveUserInfo));
    row.insert(CServerListModel::ServerPath, pathText);
    row.insert(CServerListModel::ServerHost, url.getHost());
    row.insert(CServerListModel::UserName, url.getUserName());
    row.insert(CServerListModel::Password, url.getPassword());
    row.insert(CServerListModel::Port, url.port());
    row.insert(CServerListModel::Type, type);
    row.insert(CServerListModel::Enabled, CServerListModel::isTypeEnabled(type));
}

CModelData CServerModelDataFetcher::makeRow(
    const CServer& server, const CStringHelper& sizes, const QString& defaultName)
{
    const CTransferUrl url = server.getServerURL();
    if (CServerListModel::serverTypeOf(url) == CServerListModel::InvalidServerType)
        return CModelData();
    const quint32 flags = server.getServerFlags();
    CModelData row;
    row.insert(CServerListModel::ServerID, server.getServerID());
    row.insert(CServerListModel::ServerGlobalID, server.getServerGlobalID());
    row.insert(CServerListModel::ServerName, server.getServerName());
    row.insert(CServerListModel::OwnerName, server.getOwnerName());
    row.insert(CServerListModel::OwnerDisplayName, server.getOwnerDisplayName());
    row.insert(CServerListModel::CreationTime, server.getCreationTime());
    row.insert(CServerListModel::CreationDisplayTime,
        CDateTimeHelper::dateTimeToString(server.getCreationTime().toLocalTime()));
    row.insert(CServerListModel::ServerURL, QVariant::fromValue(url));
    addUrlRoles(row, url);
    row.insert(CServerListModel::Default, server.getServerName() == defaultName);
    row.insert(CServerListModel::CompanyServer, bool(flags & 0x1));
    row.insert(CServerListModel::MyCloudServer, bool(flags & 0x2));
    row.insert(CServerListModel::UseHttpsForPublish, bool(flags & 0x4));
    row.insert(CServerListModel::RepositoryID, server.getRepositoryID());
    row.insert(CServerListModel::ContractNumber, server.getContractNumber());
    row.insert(CServerListModel::PublicKeyID, server.getPublicKeyID());
    row.insert(CServerListModel::LogPageSize, server.getLogPageSize());
    addDepotRoles(row, server, sizes);
    return row;
}

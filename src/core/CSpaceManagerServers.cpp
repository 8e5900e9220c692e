// The server half of the Space manager: the registered hosting servers of the
// current login, handed out locked, and their creation, import and removal.

#include <QDomElement>
#include <QReadLocker>
#include <QWriteLocker>

#include "CGlobal.h"
#include "CLocking.h"
#include "CSettings.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CServer.h"
#include "core/CServerIterator.h"
#include "core/CSpaceManager.h"
#include "core/CTask.h"
#include "core/ILoginDataHook.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "misc/CTransferUrl.h"

namespace {
// Releases a server that getServer handed out, at the end of a scope.
struct ServerRelease
{
    QSharedPointer<CServer> server;
    ~ServerRelease()
    {
        if (server)
            server->unlock();
    }
};
} // namespace

QSharedPointer<CServer> CSpaceManager::getServer(quint32 serverID, const char* file, int line)
{
    if (serverID == 0)
        return {};
    QSharedPointer<CServer> server = lookUpOrLoadServer(serverID, nullptr, file, line);
    if (server)
        return server;
    // Only the servers of the current login are loaded: their URLs are
    // encrypted for its user, and another login's servers are not this one's.
    const quint32 registrationID = LoginData::registrationID();
    if (registrationID == 0)
        return {};
    CDBQuery row = CDBAPI().getServer(serverID);
    if (!row.isActive() || !row.next())
        return {};
    if (row.value(QStringLiteral("RegistrationID")).toUInt() != registrationID)
        return {};
    return lookUpOrLoadServer(serverID, &row, file, line);
}

QSharedPointer<CServer> CSpaceManager::lookUpOrLoadServer(
    quint32 serverID, const QSqlQuery* row, const char* file, int line)
{
    QSharedPointer<CServer> server;
    {
        QReadLocker locker(&m_MapLock);
        server = m_Servers.value(serverID);
    }
    bool inserted = false;
    if (!server && row) {
        // Loaded outside the map lock (decryption and settings), registered
        // afterwards; of two threads loading at once the first one wins.
        auto loaded = QSharedPointer<CServer>::create(serverID);
        if (loaded->setServerDetails(*row) && loaded->getServerID() == serverID) {
            QWriteLocker locker(&m_MapLock);
            server = m_Servers.value(serverID);
            if (!server) {
                server = loaded;
                m_Servers.insert(serverID, server);
                inserted = true;
            }
        }
    }
    if (!server)
        return {};
    server->lock(file, line);
    if (inserted && m_PhaseTask)
        m_PhaseTask->scheduleAsap(0, false);
    return server;
}

void CSpaceManager::loadServers()
{
    {
        QWriteLocker locker(&m_MapLock);
        m_Servers.clear();
    }
    const quint32 registrationID = LoginData::registrationID();
    if (registrationID == 0)
        return;
    CDBQuery rows = CDBAPI().getServersOfRegistration(registrationID);
    while (rows.isActive() && rows.next()) {
        const quint32 id = rows.value(QStringLiteral("ID")).toUInt();
        if (id == 0)
            continue;
        if (QSharedPointer<CServer> server = lookUpOrLoadServer(id, &rows, __FILE__, __LINE__))
            server->unlock();
    }
    getDefaultServerName();
}

QList<quint32> CSpaceManager::getServerIDs(bool filter)
{
    bool enterprise = true;
    bool kxps = true;
    bool webdav = true;
    if (filter) {
        enterprise = settings()->getBool(ESetting::EnableEnterpriseServer);
        kxps = settings()->getBool(ESetting::EnableKxps);
        webdav = settings()->getBool(ESetting::EnableWebdav);
    }
    QReadLocker locker(&m_MapLock);
    QList<quint32> ids;
    for (auto it = m_Servers.cbegin(); it != m_Servers.cend(); ++it) {
        bool listed = false;
        switch (it.value()->getServerURL().type()) {
        case CTransferUrl::eKX1:
        case CTransferUrl::eKX2: listed = enterprise; break;
        case CTransferUrl::eDAV: listed = webdav; break;
        case CTransferUrl::eKXP: listed = kxps; break;
        default: break;
        }
        if (listed)
            ids.append(it.key());
    }
    return ids;
}

CServerIterator CSpaceManager::getServerIterator(bool filter)
{
    return CServerIterator(this, getServerIDs(filter));
}

namespace {
template <typename Match> QSharedPointer<CServer> findServer(CSpaceManager* manager, Match match)
{
    CServerIterator it = manager->getServerIterator(false);
    QSharedPointer<CServer> server;
    while (it.next(server)) {
        if (match(*server))
            return server;
        server->unlock();
    }
    return {};
}
} // namespace

QSharedPointer<CServer> CSpaceManager::findServerByName(const QString& name)
{
    return findServer(this, [&](const CServer& server) { return server.getServerName() == name; });
}

QSharedPointer<CServer> CSpaceManager::findServerByID(quint32 serverID)
{
    return findServer(this, [&](const CServer& server) { return server.getServerID() == serverID; });
}

QSharedPointer<CServer> CSpaceManager::findServerByGlobalID(const QByteArray& globalID)
{
    return findServer(this, [&](const CServer& server) { return server.getServerGlobalID() == globalID; });
}

QSharedPointer<CServer> CSpaceManager::getDefaultServer()
{
    const QString name = settings()->getString(ESetting::DefaultServer);
    if (!name.isEmpty()) {
        if (QSharedPointer<CServer> server = findServerByName(name))
            return server;
    }
    CServerIterator it = getServerIterator(true);
    QSharedPointer<CServer> server;
    if (!it.next(server))
        return {};
    settings()->setSetting(static_cast<int>(ESetting::DefaultServer), server->getServerName());
    return server;
}

QString CSpaceManager::getDefaultServerName()
{
    ServerRelease release {getDefaultServer()};
    return release.server ? release.server->getServerName() : QString();
}

bool CSpaceManager::createServer(quint32& serverID, const QString& name, const CTransferUrl& url, quint32 logPageSize)
{
    serverID = 0;
    const QString userName = LoginData::userName();
    const QString serverURL = url.toLogicalProtocolString();
    KX_ASSERT(!serverURL.isEmpty());
    QByteArray stored;
    if (!CServer::encryptURL(userName, url, stored)) {
        LOG_CRITICAL << "Error creating server: unable to encrypted URL" << name;
        return false;
    }
    if (!CDBAPI().insertServer(&serverID, LoginData::registrationID(), name, CGlobalIDGenerator::instance()->generate(),
            userName, stored, QDateTime::currentDateTimeUtc(), 0, QString(), QString(), CServer::IsCompanyServer,
            logPageSize))
        return false;
    {
        ServerRelease release {getServer(serverID, __FILE__, __LINE__)};
        KX_ASSERT(!release.server.isNull() && (serverURL == release.server->getServerURL().toLogicalProtocolString()));
    }
    autoBackupSpacesAndServers();
    return true;
}

bool CSpaceManager::createServerInternal(
    const CServer& server, const QString& name, bool replaceSameName, bool autoBackup, bool& isNew)
{
    isNew = false;
    QByteArray stored;
    if (!CServer::encryptURL(LoginData::userName(), server.getServerURL(), stored)) {
        LOG_CRITICAL << "Error creating server: unable to encrypt URL" << name;
        return false;
    }
    const QString wanted = name.isEmpty() ? server.getServerName() : name;

    quint32 replacedID = 0;
    if (QSharedPointer<CServer> same = findServerByGlobalID(server.getServerGlobalID())) {
        ServerRelease release {same};
        if (same->getServerName() == wanted) {
            LOG_WARNING << "Server with global ID already exists" << server.getServerGlobalID();
            return true;
        }
        replacedID = same->getServerID();
    } else {
        isNew = true;
    }

    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBAPI api;
    QList<quint32> deleted;
    if (replacedID != 0) {
        if (!api.deleteServer(replacedID))
            return false;
        deleted.append(replacedID);
    }
    QString chosen = wanted;
    if (replaceSameName) {
        if (QSharedPointer<CServer> named = findServerByName(wanted)) {
            const quint32 id = named->getServerID();
            named->unlock();
            if (!deleted.contains(id)) {
                if (!api.deleteServer(id))
                    return false;
                deleted.append(id);
            }
        }
    } else {
        // Every candidate is built from the wanted name: N, N-2, N-3 ...
        for (int counter = 2;; ++counter) {
            QSharedPointer<CServer> named = findServerByName(chosen);
            if (!named)
                break;
            const quint32 id = named->getServerID();
            named->unlock();
            // The row being replaced gives its name up.
            if (deleted.contains(id))
                break;
            chosen = QStringLiteral("%1-%2").arg(wanted).arg(counter);
        }
    }
    if (server.getRepositoryID() != 0)
        KX_ASSERT(!server.getRepositoryID() || !server.getContractNumber().isEmpty());
    quint32 newID = 0;
    if (!api.insertServer(&newID, LoginData::registrationID(), chosen, server.getServerGlobalID(),
            server.getOwnerName(), stored, server.getCreationTime(), server.getRepositoryID(),
            server.getContractNumber(), server.getPublicKeyID(), server.getServerFlags(), server.getLogPageSize()))
        return false;
    if (!guard.commit())
        return false;
    if (!deleted.isEmpty()) {
        QWriteLocker locker(&m_MapLock);
        for (quint32 id : qAsConst(deleted))
            m_Servers.remove(id);
    }
    {
        ServerRelease release {getServer(newID, __FILE__, __LINE__)};
    }
    if (autoBackup)
        autoBackupSpacesAndServers();
    getDefaultServerName();
    return true;
}

bool CSpaceManager::importServerFromFile(const CPath& path, bool ownCloudServer, const QString& name, bool& isNew)
{
    isNew = false;
    if (!settings()->getBool(ESetting::EnableImportServer))
        return false;
    CServer server(0, ownCloudServer);
    if (!server.importAccessFile(path))
        return false;
    return createServerInternal(server, name, false, true, isNew);
}

bool CSpaceManager::importServerFromData(const QByteArray& data, bool ownCloudServer, const QString& name,
    bool replaceSameName, bool autoBackup, bool& isNew)
{
    isNew = false;
    CServer server(0, ownCloudServer);
    if (!server.importAccessData(data))
        return false;
    return createServerInternal(server, name, replaceSameName, autoBackup, isNew);
}

bool CSpaceManager::importServerFromBackup(
    const QDomElement& element, bool ownCloudServer, const QString& name, bool autoBackup, bool& isNew)
{
    isNew = false;
    CServer server(0, ownCloudServer);
    if (!server.readFromElement(element))
        return false;
    return createServerInternal(server, name, false, autoBackup, isNew);
}

bool CSpaceManager::deleteServer(quint32 serverID)
{
    if (!CDBAPI().deleteServer(serverID))
        return false;
    QWriteLocker locker(&m_MapLock);
    m_Servers.remove(serverID);
    return true;
}

bool CSpaceManager::deleteServerOfRepository(quint32 repositoryID, QString& name)
{
    QSharedPointer<CServer> server
        = findServer(this, [&](const CServer& s) { return s.getRepositoryID() == repositoryID; });
    if (!server)
        return false;
    name = server->getServerName();
    const quint32 id = server->getServerID();
    server->unlock();
    return deleteServer(id);
}

bool CSpaceManager::updateServerURL(const QByteArray& serverGlobalID, const CTransferUrl& url)
{
    // The database lock first: setServerParameters writes under it while the
    // server is locked, and a thread holding the database lock may ask for the
    // map lock or a server. The map is copied so that no server lock is waited
    // for under the map lock.
    CLocking::lockDatabaseForWrite();
    QMap<quint32, QSharedPointer<CServer>> servers;
    {
        QReadLocker locker(&m_MapLock);
        servers = m_Servers;
    }
    for (const QSharedPointer<CServer>& server : qAsConst(servers)) {
        server->lock(__FILE__, __LINE__);
        if (server->getServerGlobalID() == serverGlobalID)
            server->setServerParameters(server->getServerName(), url, true);
        server->unlock();
    }
    CLocking::unlockDatabase();
    return true;
}

// The operations of the server list that change the set of servers: creating
// and changing WebDAV and personal servers after a server test, server access
// files, and the storage message to a depot's owner.
#include "CServerListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "CPath.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CSendMessage.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "kernel/CAssertText.h"
#include "misc/CTransferPath.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "transfer/CServerTest.h"

namespace {

// Releases a server handed out locked.
struct SServerRef
{
    explicit SServerRef(const QSharedPointer<CServer>& locked)
        : server(locked)
        , unlocker(locked.data(), locked)
    { }
    QSharedPointer<CServer> server;
    CServerUnlocker unlocker;
};

// The URL with its path replaced (segments joined by "/").
CTransferUrl withPath(const CTransferUrl& url, const CTransferPath& path)
{
    QUrl changed = url.getUrl();
    QString text = path.toString();
    if (!text.startsWith(QLatin1Char('/')))
        text.prepend(QLatin1Char('/'));
    changed.setPath(text, QUrl::DecodedMode);
    CTransferUrl result(changed);
    result.setType(url.getType());
    return result;
}

} // namespace

// ---- URLs and identifiers

CTransferUrl CServerListModel::makeWebDAVUrl(
    const QString& userName, const QString& password, const QString& url, const QString& startDir)
{
    CTransferUrl parsed(url.trimmed());
    // The URL field holds an http or https address: a WebDAV server's own.
    if (parsed.getType() == CTransferUrl::eKX1)
        parsed.setType(CTransferUrl::eDAV);
    if (!userName.trimmed().isEmpty())
        parsed.setUserName(userName.trimmed());
    if (!password.isEmpty())
        parsed.setPassword(password);
    CTransferPath path = parsed.getPath();
    path.append(CTransferPath(QLatin1Char('/') + startDir));
    return withPath(parsed, CTransferPath(path.toString()));
}

CTransferUrl CServerListModel::makePersonalServerUrl(const QString& password, const QString& host, uint port)
{
    // A port outside 1 to 65535 leaves no usable URL.
    if (port == 0 || port > 65535)
        return CTransferUrl();
    CTransferUrl url = host.contains(QLatin1String("://")) ? CTransferUrl(host.trimmed())
                                                           : CTransferUrl(QStringLiteral("http://") + host.trimmed());
    if (url.isEmpty())
        return url;
    QUrl changed = url.getUrl();
    changed.setPort(int(port));
    CTransferUrl result(changed);
    result.setType(CTransferUrl::eKXP);
    result.setPassword(password);
    return result;
}

bool CServerListModel::isUsableServerUrl(const CTransferUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (url.getType() != CTransferUrl::eDAV && url.getType() != CTransferUrl::eKXP)
        return false;
    const QString scheme = url.getScheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const int port = url.port();
    return port == -1 || (port >= 1 && port <= 65535);
}

CServerListModel::Mode CServerListModel::modeOf(const QVariant& var)
{
    switch (int(var.type())) {
    case QMetaType::QString:
        if (var.toString().isEmpty()) {
            KX_ASSERT_TEXT(false, "!serverName.isEmpty()");
            return ModeNone;
        }
        return ModeCreate;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        if (var.toDouble() <= 0 || var.toDouble() != double(var.toUInt())) {
            KX_ASSERT_TEXT(false, "serverID");
            return ModeNone;
        }
        return ModeUpdateByID;
    case QMetaType::QByteArray:
        if (var.toByteArray().isEmpty()) {
            KX_ASSERT_TEXT(false, "!serverGlobalID.isEmpty()");
            return ModeNone;
        }
        return ModeUpdateByGlobalID;
    default: KX_ASSERT_TEXT(false, "false"); return ModeNone;
    }
}

// ---- Create or update

void CServerListModel::createOrUpdateWebDAVServer(
    const QVariant& var, const QString& userName, const QString& password, const QString& url, const QString& startDir)
{
    createOrUpdateServer(var, makeWebDAVUrl(userName, password, url, startDir));
}

void CServerListModel::createOrUpdatePersonalServer(
    const QVariant& var, const QString& password, const QString& host, uint port)
{
    createOrUpdateServer(var, makePersonalServerUrl(password, host, port));
}

void CServerListModel::createOrUpdateServer(const QVariant& var, const CTransferUrl& url)
{
    SServerChange change;
    change.mode = modeOf(var);
    // Without a name, an ID or a global ID there is nothing to test or store.
    if (change.mode == ModeNone)
        return;
    if (!isUsableServerUrl(url)) {
        KX_ASSERT_TEXT(false,
            "url.isValid() && ((url.getType() == CTransferUrl::eDAV) || "
            "(url.getType() == CTransferUrl::eKXP))");
        showChangeFailed(change.mode,
            tr("The server address must start with http:// or https:// and name a host "
               "and, when given, a port from 1 to 65535."));
        return;
    }
    change.url = url;
    if (change.mode == ModeCreate) {
        change.name = var.toString();
        if (SServerRef(spaceManager()->findServerByName(change.name)).server) {
            showOkAlert(tr("Error creating Server"), tr("A server with this name already exists."));
            return;
        }
    } else if (change.mode == ModeUpdateByID) {
        change.serverID = var.toUInt();
    } else {
        change.globalID = var.toByteArray();
    }
    startServerTest(change);
}

void CServerListModel::setTestRunning(bool started)
{
    const bool wasRunning = serverTestRunning();
    m_ServerTestsRunning += started ? 1 : -1;
    KX_ASSERT_TEXT(m_ServerTestsRunning >= 0, "m_ServerTestsRunning >= 0");
    m_ServerTestsRunning = qMax(0, m_ServerTestsRunning);
    if (wasRunning != serverTestRunning())
        emit serverTestRunningChanged();
}

void CServerListModel::startServerTest(const SServerChange& change)
{
    // The test is a child of the model: it goes with the model, else after its end.
    auto* test = new CServerTest(this);
    setTestRunning(true);
    connect(test, &CServerTest::testFinished, this, [this, test, change] {
        const int status = test->getStatus();
        const QString message = test->getErrorText();
        test->deleteLater();
        onServerTestFinished(change, status, message);
    });
    CTransferUrl url = change.url;
    const bool existingPersonalServer = change.mode == ModeUpdateByGlobalID && url.getType() == CTransferUrl::eKXP;
    test->startTest(url, existingPersonalServer);
}

void CServerListModel::onServerTestFinished(const SServerChange& change, int status, const QString& message)
{
    setTestRunning(false);
    if (status != CServerTest::Succeeded) {
        showChangeFailed(change.mode, message);
        return;
    }
    storeServerChange(change);
}

void CServerListModel::storeServerChange(const SServerChange& change)
{
    const CModelCallback<CServerListModel> back(this);
    auto done = [back] {
        back.post([](CServerListModel* model) {
            model->refresh();
            emit model->serverCreatedOrUpdated();
        });
    };
    execAsync(this, [back, change, done] {
        if (change.mode == ModeCreate) {
            quint32 serverID = 0;
            if (!spaceManager()->createServer(serverID, change.name, change.url, kNewServerLogPageSize)) {
                showOkAlert(tr("Error creating Server"), tr("Failed to create server"));
                return;
            }
            done();
        } else if (change.mode == ModeUpdateByID) {
            SServerRef ref(spaceManager()->getServer(change.serverID, __FILE__, __LINE__));
            if (!ref.server) {
                KX_ASSERT_TEXT(false, "server");
                return;
            }
            if (!ref.server->setServerURL(change.url, true)) {
                showOkAlert(tr("Error updating Server"), tr("Failed to update server"));
                return;
            }
            done();
        } else {
            if (!spaceManager()->updateSpaceURLsOfDepot(change.globalID, change.url, true, 0)) {
                showOkAlert(tr("Error updating Server"), tr("Failed to update server"));
                return;
            }
            spaceManager()->autoBackupSpacesAndServers();
            // Only the Spaces' URLs changed: the list stays as it is.
            back.post([](CServerListModel* model) { emit model->serverCreatedOrUpdated(); });
        }
    });
}

void CServerListModel::showChangeFailed(Mode mode, const QString& detail)
{
    if (mode == ModeCreate)
        showOkAlert(tr("Error creating Server"), tr("Failed to create server:\n%1").arg(detail));
    else
        showOkAlert(tr("Error updating Server"), tr("Failed to update server:\n%1").arg(detail));
}

// ---- Server access files

void CServerListModel::importServer(const QString& fileName)
{
    if (fileName.isEmpty()) {
        KX_ASSERT_TEXT(false, "!fileName.isEmpty()");
        return;
    }
    // The server is named after the file: a file without a name before its
    // extension (".kxsv") names none.
    const QString name = QFileInfo(fileName).completeBaseName().trimmed();
    if (name.isEmpty()) {
        showImportFailed(fileName);
        return;
    }
    if (SServerRef(spaceManager()->findServerByName(name)).server) {
        showOkAlert(tr("Error creating Server"), tr("A server with this name already exists."));
        return;
    }
    const CModelCallback<CServerListModel> back(this);
    execAsync(this, [back, fileName, name] {
        bool isNew = false;
        if (!spaceManager()->importServerFromFile(CPath(fileName), false, name, isNew)) {
            showImportFailed(fileName);
            return;
        }
        back.post([](CServerListModel* model) { model->refresh(); });
    });
}

void CServerListModel::showImportFailed(const QString& fileName)
{
    showOkAlert(
        tr("Error"), tr("Import server access information from file '%1' failed.").arg(QDir::toNativeSeparators(fileName)));
}

void CServerListModel::exportServer(uint id, const QString& filePathAndName, bool asCompanyDepot)
{
    if (id == 0) {
        KX_ASSERT_TEXT(false, "id");
        return;
    }
    execAsync(this, [id, filePathAndName, asCompanyDepot] {
        SServerRef ref(spaceManager()->findServerByID(id));
        if (!ref.server || !ref.server->exportDataToFile(CPath(filePathAndName), asCompanyDepot))
            showOkAlert(tr("Error"),
                tr("Export server access information to file '%1' failed.")
                    .arg(QDir::toNativeSeparators(filePathAndName)));
    });
}

// ---- The owner message

void CServerListModel::informDepotOwner(const CModelData& item)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    const quint32 serverID = item.value(ServerID).toUInt();
    const QString ownerName = item.value(OwnerName).toString();
    execAsync(this, [serverID, ownerName] {
        SServerRef ref(spaceManager()->findServerByID(serverID));
        if (!ref.server) {
            KX_ASSERT_TEXT(false, "(!server.isNull())");
            return;
        }
        const CTransferUrl url = ref.server->getServerURL();
        if (url.getType() != CTransferUrl::eKX2) {
            KX_ASSERT_TEXT(false, "false");
            return;
        }
        const QString repository = QString::number(ref.server->getRepositoryID());
        const QString address
            = url.asString(CTransferUrl::eHost | CTransferUrl::ePort | CTransferUrl::ePath | CTransferUrl::eQuery);
        informOwner(ownerName, repository, address, false, 0);
    });
}

bool CServerListModel::informOwner(
    const QString& ownerName, const QString& second, const QString& third, bool spaceForm, quint32 localSpaceID)
{
    const QString sender = regServerExists() ? regServer()->getDisplayName(true) : QString();
    QString text;
    if (spaceForm) {
        if (!localSpaceID) {
            KX_ASSERT_TEXT(false, "localSpaceID");
            return false;
        }
        QSharedPointer<CSpace> space = spaceManager()->getSpace(localSpaceID, 1, __FILE__, __LINE__);
        if (space.isNull()) {
            KX_ASSERT_TEXT(false, "(!space.isNull())");
            return false;
        }
        CSpaceUnlocker unlocker(space);
        text = QCoreApplication::translate("SPACEFOLDER",
            "User '%1' wishes to inform you that the storage for the Space '%2' "
            "(Space ID %3) on server '%4' needs to be increased.")
                   .arg(sender, space->getOriginalName(), second, third);
    } else {
        text = tr("User '%1' wishes to inform you that the storage for the repository (repository ID %2) on server "
                  "'%3' needs to be increased.")
                   .arg(sender, second, third);
    }
    if (!CSendMessage::sendMessage(
            spaceForm ? localSpaceID : 0, 0, 0, QStringLiteral("Increase storage"), text, QStringList {ownerName})) {
        showOkAlert(tr("Error"), tr("The message to the owner could not be stored."));
        return false;
    }
    showOkAlert(tr("Info"), tr("Informed owner via email to increase storage."));
    return true;
}

#pragma once

// A user's headless clients from the first start to a shared Space: the
// accounts and the user's own cloud server on the registration test server,
// the registration row a device keeps between a registration and its next
// login, the login through the local API, a Space made on one client and
// joined on another. Each step returns an empty text when it went well,
// else what failed (with the program's output where it tells why).
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include "QmHeadless.h"
#include "QmRegTestDepot.h"
#include "RegServerCom/CLoginSharedData.h"
#include "RegServerCom/CRegServer.h"
#include "core/CGlobalIDGenerator.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBConnectionPool.h"
#include "db/CDataBase.h"

inline const QString kQmHeadlessRegServerName = QStringLiteral("RegE2E");
inline const QString kQmHeadlessHostPassword = QStringLiteral("00112233445566778899aabbccddeeff");

// Leaves the registration row that names the registration server in the
// program's database, as a device keeps it between a registration and the
// next login; the program is stopped meanwhile.
inline bool qmHeadlessSeedRegistration(const QString& dataFolder, const QByteArray& list, const QString& userName)
{
    CDBConnectionPool::removeAll();
    CDataBase::configure(dataFolder);
    if (!dataBase()->startUp())
        return false;
    bool ok = false;
    {
        CRegServer login;
        ok = login.setPreLoginState(QString(), list, kQmHeadlessRegServerName, QStringLiteral("test"));
        login.modify([&](CLoginSharedData& d) { d.m_UserName = userName; });
        ok = ok && login.saveRegistrationData(false);
    }
    dataBase()->shutDown();
    CDBConnectionPool::removeAll();
    return ok;
}

// The registration server's group of the server list a device is given.
inline QByteArray qmHeadlessListGroup(const QmHeadlessServerProcess& reg)
{
    const QByteArray base = reg.baseUrl().toUtf8();
    return "[" + kQmHeadlessRegServerName.toUtf8() + "]\nreg-server-url=" + base + "/reg/\nping-url=" + base
        + "/ping/ping.htm\n";
}

// The users' devices (they come with their first login) and the first
// user's cloud server, the log-page server `host`, on the registration server.
inline QString qmHeadlessMakeAccounts(
    QmHeadlessServerProcess& reg, const QmHeadlessServerProcess& host, const QString& userA, const QString& userB)
{
    const QString hostUrl = QStringLiteral("kxp://u:%1@127.0.0.1:%2/").arg(kQmHeadlessHostPassword).arg(host.port());
    // The devices come with their first login; each user has a cloud server of its own.
    for (const QString& user : userA == userB ? QStringList {userA} : QStringList {userA, userB}) {
        if (!reg.command("account " + user.toUtf8()))
            return QStringLiteral("the registration server took no account");
        const QByteArray depot = qmRegTestUserDepot(user, hostUrl, QStringLiteral("e2e-depot"));
        if (depot.isEmpty())
            return QStringLiteral("the cloud server's access data were not written");
        if (!reg.command("userrepository " + user.toUtf8() + ' ' + depot.toBase64()))
            return QStringLiteral("the registration server took no repository");
    }
    return QString();
}

// A first start makes the database; the registration row goes in while the
// program is stopped; then it runs, waiting for a login.
inline QString qmHeadlessPrepare(QmHeadlessClient& client, const QByteArray& listGroup, const QString& userName)
{
    client.start();
    if (!client.waitForOutput(QStringLiteral("Database Started")) || !client.waitUntilServing())
        return QStringLiteral("%1 did not start:\n%2").arg(client.name(), client.output());
    if (client.stop() != 0)
        return QStringLiteral("%1 did not stop cleanly:\n%2").arg(client.name(), client.output());
    if (!qmHeadlessSeedRegistration(client.dataFolder(), listGroup, userName))
        return QStringLiteral("the registration row of %1 was not written").arg(client.name());
    client.start();
    if (!client.waitUntilServing())
        return QStringLiteral("%1 did not start again:\n%2").arg(client.name(), client.output());
    return QString();
}

// One setting through the local API.
inline QString qmHeadlessSetSetting(QmHeadlessClient& client, const QString& key, const QString& value)
{
    const QmApiReply reply = client.ask(
        QStringLiteral("setSetting"), {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}}, true);
    return reply.result() ? QString()
                          : QStringLiteral("%1 refused the setting %2: %3")
                                .arg(client.name(), key, QString::fromUtf8(reply.body));
}

// Logs in through the pipe and waits for the user's cloud server; the log
// poll of the Spaces made or joined from then on is the shortest the
// program allows (20 s).
inline QString qmHeadlessLogin(QmHeadlessClient& client, const QString& userName)
{
    const QmApiReply reply = client.ask(QStringLiteral("login"),
        {{QStringLiteral("username"), userName}, {QStringLiteral("password"), QStringLiteral("e2e secret")}}, true);
    if (!reply.result())
        return QStringLiteral("%1 was not logged in: %2").arg(client.name(), QString::fromUtf8(reply.body));
    if (!client.waitForOutput(QStringLiteral("Starting background tasks"))
        || !qmHeadlessWaitFor([&] { return !client.ask(QStringLiteral("getServerIds")).json().array().isEmpty(); }))
        return QStringLiteral("%1 has no cloud server after its login:\n%2").arg(client.name(), client.output());
    return qmHeadlessSetSetting(client, QStringLiteral("poll-interval"), QStringLiteral("20"));
}

// Creates a Space in the client's folder of Spaces; its ID in *spaceID.
inline QString qmHeadlessCreateSpace(QmHeadlessClient& client, const QString& name, quint32* spaceID)
{
    const QmApiReply created = client.ask(QStringLiteral("createSpace"),
        {{QStringLiteral("spaceName"), name}, {QStringLiteral("spacePath"), client.spacesFolder()}}, true);
    *spaceID = quint32(created.object().value(QStringLiteral("spaceId")).toInt());
    if (!created.result() || *spaceID == 0)
        return QStringLiteral("%1 made no Space: %2\n%3")
            .arg(client.name(), QString::fromUtf8(created.body), client.output());
    return QString();
}

// The ID under which getSpaces offers a Space or an invitation of that name,
// 0 when none (an invitation's ID has the top bit set: read unsigned).
inline quint32 qmHeadlessOfferedID(const QmHeadlessClient& client, const QString& name)
{
    for (const QJsonValue& value : client.ask(QStringLiteral("getSpaces")).json().array()) {
        const QJsonObject space = value.toObject();
        if (space.value(QStringLiteral("name")).toString() == name)
            return quint32(qint64(space.value(QStringLiteral("id")).toDouble()));
    }
    return 0;
}

// Joins the offered Space or invitation into the folder; its ID in *spaceID.
inline QString qmHeadlessJoinOffered(QmHeadlessClient& client, quint32 offered, const QString& folder, quint32* spaceID)
{
    const QmApiReply joined = client.ask(QStringLiteral("joinSpace"),
        {{QStringLiteral("id"), QString::number(offered)}, {QStringLiteral("spacePath"), folder}}, true);
    if (!joined.result())
        return QStringLiteral("%1 did not join: %2\n%3")
            .arg(client.name(), QString::fromUtf8(joined.body), client.output());
    *spaceID = joined.object().contains(QStringLiteral("spaceId"))
        ? quint32(joined.object().value(QStringLiteral("spaceId")).toInt())
        : offered;
    return QString();
}

// A second device of the user logs in (its first login reads the key
// repository once, so the Space's key must be there by then) and joins the
// Space offered by that name into the folder; its ID in *spaceID.
inline QString qmHeadlessJoinOwnSpace(QmHeadlessServerProcess& reg, QmHeadlessClient& client,
    const QString& userName, const QString& spaceName, const QString& folder, quint32* spaceID, int waitMs)
{
    if (!qmHeadlessWaitFor([&] { return reg.ask("parcels space-key") != "count 0"; }, waitMs))
        return QStringLiteral("no Space key reached the key repository");
    const QString failed = qmHeadlessLogin(client, userName);
    if (!failed.isEmpty())
        return failed;
    quint32 offered = 0;
    if (!qmHeadlessWaitFor([&] { return (offered = qmHeadlessOfferedID(client, spaceName)) != 0; }, waitMs))
        return QStringLiteral("%1 was offered no Space:\n%2").arg(client.name(), client.output());
    return qmHeadlessJoinOffered(client, offered, folder, spaceID);
}

// The Space's entries below a folder as getFolderContentState gives them,
// recursively, by relative path.
inline QMap<QString, QJsonObject> qmHeadlessContentState(
    const QmHeadlessClient& client, quint32 spaceID, const QString& folder = {})
{
    QMap<QString, QJsonObject> entries;
    const QmApiReply reply = client.ask(QStringLiteral("getFolderContentState"),
        {{QStringLiteral("spaceId"), QString::number(spaceID)}, {QStringLiteral("filePath"), QLatin1Char('/') + folder}});
    for (const QJsonValue& value : reply.json().array()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString path = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
        entries.insert(path, entry);
        if (entry.value(QStringLiteral("isDir")).toBool()) {
            const QMap<QString, QJsonObject> below = qmHeadlessContentState(client, spaceID, path);
            for (auto it = below.begin(); it != below.end(); ++it)
                entries.insert(it.key(), it.value());
        }
    }
    return entries;
}

// Whether the Space has at least the entries and every one is synced.
inline bool qmHeadlessAllSynced(const QmHeadlessClient& client, quint32 spaceID, int expectedEntries)
{
    const QMap<QString, QJsonObject> entries = qmHeadlessContentState(client, spaceID);
    if (entries.size() < expectedEntries)
        return false;
    for (const QJsonObject& entry : entries)
        if (!entry.value(QStringLiteral("synced")).toBool())
            return false;
    return true;
}

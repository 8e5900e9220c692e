// The JSON objects of Spaces, invitations, entries, servers and addresses in
// the public and the web forms, and the commands that read a Space's entries,
// over a real database with loaded Spaces.
#include <gtest/gtest.h>

#include <QDir>

#include "../core/ServerTestUtil.h"
#include "ApiPipeClient.h"
#include "QmLogCapture.h"
#include "ApiInvitationUtil.h"
#include "api/CApiVersionPrefetch.h"
#include "api/CPublicJsonApi.h"
#include "api/CWebApi.h"
#include "CStringHelper.h"
#include "core/CGuiItemCache.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CSpaceLocker.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace jsonwriterstest {

QStringList keysOf(const QVariant& value)
{
    return value.toMap().keys();
}

class JsonWriters : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
    }
    void TearDown() override
    {
        ServerTest::TearDown();
    }

    // Writers of both forms, on responders without a connection.
    CPublicJsonApi m_Public {nullptr, nullptr, QStringLiteral("/api/"), nullptr};
    CWebApi m_Web {nullptr, nullptr, QStringLiteral("/web/"), nullptr};

    // A member of the Space with one device; the device's ID.
    static quint32 memberDevice(quint32 spaceID, const QString& regName, quint32* userID = nullptr)
    {
        const quint32 user = insertMember(spaceID, regName, 0x541, 1);
        quint32 device = 0;
        EXPECT_TRUE(CDBAPI().insertDevice(user, QStringLiteral("D%1").arg(user, 31, 10, QLatin1Char('0')), 0, 1,
                                          QDateTime::currentDateTimeUtc(), 1, QStringLiteral("laptop"),
                                          QStringLiteral("linux"), &device));
        if (userID)
            *userID = user;
        return device;
    }

    // An entry as the synchronizer keeps it: made by a device, and a trashed
    // one with its trasher and time.
    static quint32 insertEntry(quint32 spaceID, const QString& path, const QString& name, int flags,
                               quint32 creator = 1, quint32 permissions = 0)
    {
        const bool trashed = flags & CDBFileFlag::Trashed;
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertFile(spaceID, creator, trashed ? 1 : 0, 0, 0, path, name, "G-" + name.toUtf8(),
                                        1600000000000.0, trashed ? 1650000000000.0 : 0.0, 0,
                                        flags | CDBFileFlag::Visible, 0, permissions, &id));
        return id;
    }
    // The file's current version, in the folder unless told otherwise.
    static quint32 insertVersion(quint32 spaceID, quint32 fileID, quint32 versionNo, qint64 size,
                                 quint32 creator = 1, bool inFolder = true)
    {
        quint32 id = 0;
        const QByteArray gid = "V-" + QByteArray::number(fileID) + "-" + QByteArray::number(versionNo);
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID, fileID, 0, 0, creator, 0, 1700000000000.0, 0.0, 0.0, 0.0, size,
                                           versionNo, 0, QByteArray(), gid, "R" + gid, &id));
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionID(fileID, id));
        if (inFolder) {
            EXPECT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(fileID, id));
        }
        return id;
    }
};

} // namespace jsonwriterstest

using namespace jsonwriterstest;

TEST_F(JsonWriters, SpacesAndInvitationsInBothForms)
{
    // A Space with its root entry and a creator, one in the import phase,
    // one without a root entry.
    SpaceStateSeed seed;
    seed.originalName = QStringLiteral("Reports");
    const quint32 withRoot = insertSpaceRow(seed);
    quint32 creator = 0;
    memberDevice(withRoot, QStringLiteral("bob"), &creator);
    const quint32 rootEntry = insertEntry(withRoot, QString(), QStringLiteral("/"), CDBFileFlag::Directory);
    const QSharedPointer<CSpace> space = loadSpace(withRoot);
    space->record().SpaceCreator = creator;
    seed.phase = CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS;
    seed.originalName = QStringLiteral("Import");
    const quint32 importing = makeSpace(seed)->getSpaceID();
    seed.phase = CSpace::P_ACTIVE;
    seed.originalName = QStringLiteral("Bare");
    const quint32 bare = makeSpace(seed)->getSpaceID();

    // As the registration client received it, with the inviter and the time.
    const QmReceivedInvitation invitation(QStringLiteral("Shared Plans"), QStringLiteral("Carol C."),
                                          QStringLiteral("1650000000000"));
    ASSERT_TRUE(invitation.parsed());

    const QVariantMap publicSpace = m_Public.spaceToJson(withRoot).toMap();
    EXPECT_EQ(keysOf(publicSpace), (QStringList {"creator", "fileId", "icon", "id", "isActive", "name",
                                                 "rootReplaced", "spaceRoot", "status_message"}));
    EXPECT_EQ(publicSpace.value("id").toUInt(), withRoot);
    EXPECT_EQ(publicSpace.value("fileId").toUInt(), rootEntry);
    EXPECT_EQ(publicSpace.value("name").toString(), QStringLiteral("Reports"));
    EXPECT_EQ(publicSpace.value("spaceRoot").toString(), QStringLiteral("/home/user/Spaces/Reports"));
    EXPECT_EQ(publicSpace.value("creator").toString(), space->getCreatorName(true));
    EXPECT_FALSE(publicSpace.value("creator").toString().isEmpty());
    int icon = CSpace::I_OK;
    int statusCode = 0;
    const QString status = space->getSpaceStatus(&icon, &statusCode);
    EXPECT_EQ(publicSpace.value("icon").toString(), CSpace::getStatusIconName(icon));
    EXPECT_EQ(publicSpace.value("status_message").toString(), status);
    EXPECT_TRUE(publicSpace.value("isActive").toBool());
    EXPECT_FALSE(m_Public.hasError());

    const QVariantMap webSpace = m_Web.spaceToJson(withRoot).toMap();
    EXPECT_EQ(keysOf(webSpace),
              (QStringList {"creator", "fileId", "icon", "id", "isActive", "name", "rootReplaced", "status_message",
                             "time"}));
    EXPECT_EQ(webSpace.value("time").toDateTime(), space->getPhaseChangeTime());

    EXPECT_TRUE(m_Public.spaceToJson(importing).toMap().value("isActive").toBool());
    EXPECT_FALSE(m_Public.spaceToJson(bare).toMap().contains("fileId"));
    EXPECT_FALSE(m_Web.spaceToJson(bare).toMap().contains("fileId"));

    const QVariantMap publicInvitation = m_Public.spaceToJson(invitation.apiID()).toMap();
    EXPECT_EQ(publicInvitation.value("id").toUInt(), invitation.apiID());
    EXPECT_EQ(keysOf(publicInvitation),
              (QStringList {"creator", "icon", "id", "invitor", "isActive", "name", "spaceRoot", "status_message"}));
    EXPECT_EQ(publicInvitation.value("icon").toString(), QStringLiteral("invited"));
    EXPECT_FALSE(publicInvitation.value("isActive").toBool());
    EXPECT_EQ(publicInvitation.value("status_message").toString(), QStringLiteral("OK"));
    EXPECT_EQ(publicInvitation.value("invitor").toString(), QStringLiteral("Carol C."));
    EXPECT_EQ(publicInvitation.value("creator").toString(), QStringLiteral("carol"));
    EXPECT_EQ(publicInvitation.value("spaceRoot").toString(),
              QDir::cleanPath(settings()->getSpacesPath().toString() + QStringLiteral("/Shared Plans")));
    const QVariantMap webInvitation = m_Web.spaceToJson(invitation.apiID()).toMap();
    EXPECT_FALSE(webInvitation.contains("spaceRoot"));
    EXPECT_EQ(webInvitation.value("time").toDateTime(), QDateTime::fromMSecsSinceEpoch(1650000000000LL));
    // A time the inviter's document does not give in numbers is none, not 1970.
    const QmReceivedInvitation undated(QStringLiteral("Undated"), QString(), QStringLiteral("soon"));
    ASSERT_TRUE(undated.parsed());
    const QVariantMap undatedInvitation = m_Web.spaceToJson(undated.apiID()).toMap();
    EXPECT_FALSE(undatedInvitation.value("time").toDateTime().isValid());
    EXPECT_EQ(undatedInvitation.value("invitor").toString(), QStringLiteral("carol"));
    EXPECT_FALSE(m_Public.hasError());
    EXPECT_FALSE(m_Web.hasError());
}

TEST_F(JsonWriters, UnknownSpacesAndInvitationsGiveErrorObjects)
{
    struct Row
    {
        quint32 id;
        int error;
        int status;
        QString message;
        bool critical;
    };
    const Row rows[] = {
        {0, CJsonApi::Error_Missing_Parameter, 400, QStringLiteral("missing Space id"), false},
        {987654, CJsonApi::Error_Unknown_Space, 404, QStringLiteral("unknwon Space id=987654"), true},
        {0x80000005u, CJsonApi::Error_Missing_Parameter, 400, QStringLiteral("unknwon id=2147483653"), false},
    };
    for (const Row& row : rows) {
        for (const bool web : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(row.id).arg(web).toStdString());
            CPublicJsonApi publicApi(nullptr, nullptr, QStringLiteral("/api/"), nullptr);
            CWebApi webApi(nullptr, nullptr, QStringLiteral("/web/"), nullptr);
            CJsonApi& api = web ? static_cast<CJsonApi&>(webApi) : publicApi;
            QmLogCapture log(QmLogCapture::eAdmitAll);
            const QVariantMap error = api.spaceToJson(row.id).toMap();
            EXPECT_EQ(error.value("error").toInt(), row.error);
            EXPECT_EQ(error.value("error_message").toString(), row.message);
            EXPECT_FALSE(error.value("result").toBool());
            EXPECT_EQ(error.value("status_code").toInt(), row.status);
            EXPECT_TRUE(api.hasError());
            EXPECT_EQ(api.statusCode(), row.status);
            EXPECT_EQ(log.contains({QStringLiteral("[Critical]"), QStringLiteral("Failed to get space with SpaceID")}),
                      row.critical);
        }
    }
}

TEST_F(JsonWriters, FileEntriesInBothForms)
{
    SpaceStateSeed seed;
    seed.url = "kx2s://host.example:8443/spaces/abc";
    const quint32 spaceID = insertSpaceRow(seed);
    const quint32 device = memberDevice(spaceID, QStringLiteral("bob"));
    const quint32 otherDevice = memberDevice(spaceID, QStringLiteral("dave"));
    const QSharedPointer<CSpace> space = loadSpace(spaceID);

    const quint32 folder = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("Docs"), CDBFileFlag::Directory,
                                       device, 0x7755);
    const quint32 confirmed = insertEntry(spaceID, QStringLiteral("/Docs/"), QStringLiteral("plan.pdf"), 0, device,
                                          0x6644);
    const quint32 confirmedVersion = insertVersion(spaceID, confirmed, 2, 4096, otherDevice);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(confirmed, confirmedVersion));
    const quint32 unconfirmed = insertEntry(spaceID, QStringLiteral("/Docs/"), QStringLiteral("draft.txt"), 0);
    insertVersion(spaceID, unconfirmed, 0, 10);
    const quint32 bare = insertEntry(spaceID, QStringLiteral("/Docs/"), QStringLiteral("song.mp3"), 0);
    ASSERT_TRUE(CDBAPI().setPublishedVersion(spaceID, confirmed, confirmedVersion, 1, QDateTime::currentDateTimeUtc(),
                                             QDateTime(), 0, 0, 0, QDateTime(), QStringLiteral("plan.pdf")));
    // Rows written past the kernel: the status cache learns of them as of a
    // changed Space.
    CGuiVersionStatusCache::instance()->onSpaceChanged(spaceID);

    const QVariantMap dir = m_Public.fileToJson(CDBFile::getFileByID(folder));
    EXPECT_EQ(keysOf(dir), (QStringList {"currentVersionId", "id", "isDir", "isInFileSystem", "name", "path",
                                         "permissions", "spaceId"}));
    EXPECT_TRUE(dir.value("isDir").toBool());
    EXPECT_EQ(dir.value("permissions").toString(), QStringLiteral("rwxr-xr-x"));
    const QVariantMap webDir = m_Web.fileToJson(CDBFile::getFileByID(folder));
    EXPECT_EQ(keysOf(webDir), (QStringList {"creator", "currentVersionId", "id", "isDir", "name", "path",
                                            "permissions", "spaceId", "time"}));
    EXPECT_EQ(webDir.value("creator").toString(), userManager()->getUserNameForDevice(spaceID, device));
    EXPECT_FALSE(webDir.value("creator").toString().isEmpty());

    const QVariantMap file = m_Public.fileToJson(CDBFile::getFileByID(confirmed));
    EXPECT_EQ(keysOf(file), (QStringList {"confirmed", "created", "currentVersionId", "id", "isDir", "isInFileSystem",
                                          "lastModified", "name", "path", "permissions", "publicUrl", "spaceId"}));
    EXPECT_TRUE(file.value("confirmed").toBool());
    EXPECT_TRUE(file.value("isInFileSystem").toBool());
    EXPECT_EQ(file.value("path").toString(), QStringLiteral("/Docs/"));
    EXPECT_EQ(file.value("currentVersionId").toUInt(), confirmedVersion);
    EXPECT_EQ(file.value("permissions").toString(), QStringLiteral("rw-r--r--"));
    EXPECT_EQ(file.value("lastModified").toDateTime(), QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    EXPECT_EQ(file.value("created").toDateTime(), QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    const QString url = file.value("publicUrl").toString();
    EXPECT_TRUE(url.contains(QStringLiteral("host.example"))) << url.toStdString();
    EXPECT_TRUE(url.contains(QStringLiteral("plan.pdf"))) << url.toStdString();
    const QVariantMap webFile = m_Web.fileToJson(CDBFile::getFileByID(confirmed));
    EXPECT_EQ(keysOf(webFile), (QStringList {"confirmed", "creator", "currentVersionId", "icon", "id", "isDir",
                                             "name", "path", "permissions", "publicUrl", "size", "spaceId", "time"}));
    EXPECT_EQ(webFile.value("size").toULongLong(), 4096u);
    // The version's creator and time replace the entry's.
    EXPECT_EQ(webFile.value("creator").toString(), userManager()->getUserNameForDevice(spaceID, otherDevice));
    EXPECT_NE(webFile.value("creator").toString(), webDir.value("creator").toString());
    EXPECT_EQ(webFile.value("time").toDateTime(), QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    EXPECT_EQ(webFile.value("time").toDateTime().timeSpec(), Qt::LocalTime);

    // Withdrawn, the version has no public address any more.
    ASSERT_TRUE(CDBAPI().unpublishVersion(spaceID, confirmed, confirmedVersion, 1, QDateTime::currentDateTimeUtc()));
    CGuiVersionStatusCache::instance()->onSpaceChanged(spaceID);
    EXPECT_FALSE(m_Public.fileToJson(CDBFile::getFileByID(confirmed)).contains("publicUrl"));

    EXPECT_FALSE(m_Public.fileToJson(CDBFile::getFileByID(unconfirmed)).value("confirmed").toBool());
    const QVariantMap noVersion = m_Public.fileToJson(CDBFile::getFileByID(bare));
    EXPECT_FALSE(noVersion.contains("confirmed"));
    EXPECT_TRUE(noVersion.contains("created"));
    EXPECT_EQ(m_Web.fileToJson(CDBFile::getFileByID(bare)).value("icon").toString(), QStringLiteral("audio"));

    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_TRUE(m_Public.fileToJson(CDBFile()).isEmpty());
    EXPECT_TRUE(m_Web.fileToJson(CDBFile()).isEmpty());
    EXPECT_TRUE(m_Public.fileStateToJson(CDBFile()).isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("file.isValid()")));
    EXPECT_FALSE(m_Public.hasError());
}

TEST_F(JsonWriters, FileStatesAndListItems)
{
    const QSharedPointer<CSpace> space = makeSpace();
    const quint32 spaceID = space->getSpaceID();
    struct Row
    {
        const char* name;
        int flags;
        int versionNo; // -1: no version
        int conflict;
        bool trashed;
        bool synced;
        bool inFolder = true;
    };
    const Row rows[] = {
        {"trashed-dir", CDBFileFlag::Directory | CDBFileFlag::Trashed, -1, 0, false, true},
        {"conflict-dir", CDBFileFlag::Directory | CDBFileFlag::NameConflict, -1, 1, false, true},
        {"synced.txt", 0, 3, 0, false, true},
        {"pending.txt", CDBFileFlag::VersionConflict, 0, 1, false, false},
        {"gone.txt", CDBFileFlag::Trashed, 1, 0, true, true, false},
        {"empty.txt", 0, -1, 0, false, false},
        // Confirmed, but waiting for its download (or for room on the disk).
        {"waiting.txt", 0, 2, 0, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const quint32 id = insertEntry(spaceID, QStringLiteral("/"), QLatin1String(row.name), row.flags);
        if (row.versionNo >= 0)
            insertVersion(spaceID, id, quint32(row.versionNo), 1, 1, row.inFolder);
        const CDBFile entry = CDBFile::getFileByID(id);
        const bool isDir = row.flags & CDBFileFlag::Directory;
        const QVariantMap expected {{"name", QLatin1String(row.name)},
                                    {"isDir", isDir},
                                    {"hasConflict", row.conflict},
                                    {"fileId", isDir ? 0 : int(id)},
                                    {"isTrashed", row.trashed},
                                    {"synced", row.synced}};
        EXPECT_EQ(m_Public.fileStateToJson(entry), expected);
        EXPECT_EQ(m_Web.fileStateListItem(entry), QVariant(expected));
        EXPECT_EQ(CJsonApi::fileIdListItem(entry).toUInt(), id);
    }
}

TEST_F(JsonWriters, ServersWithoutCredentialsInTheirAddress)
{
    struct Row
    {
        const char* name;
        const char* url;
        const char* type;
        const char* shown; // the address after the scheme
        const char* secrets[2];
    };
    const Row rows[] = {
        {"Depot", "kx2://carol:s3cret@depot.example:8443/repo", "Quillmere", "://depot.example:8443/repo",
         {"carol", "s3cret"}},
        {"Dav", "davs://dave:pa%40ss@dav.example/files", "WebDAV", "://dav.example/files", {"dave", "pa"}},
        {"Kxp", "kxp://erin@k.example/r", "KXPS", "://k.example/r", {"erin", "@"}},
    };
    settings()->setSetting(ESetting::DefaultServer, QStringLiteral("Depot"));
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServerSeed seed;
        seed.name = QLatin1String(row.name);
        seed.url = row.url;
        seed.globalID = "g-" + QByteArray::number(++n);
        const quint32 id = insertServerRow(seed);
        spaceManager()->loadServers();
        const QVariantMap server = m_Public.serverToJson(id).toMap();
        EXPECT_EQ(server.value("id").toUInt(), id);
        EXPECT_EQ(server.value("name").toString(), QLatin1String(row.name));
        EXPECT_EQ(server.value("isDefault").toBool(), n == 1);
        const QString url = server.value("url").toString();
        EXPECT_TRUE(url.endsWith(QLatin1String(row.shown))) << url.toStdString();
        EXPECT_FALSE(url.contains(QLatin1Char('@'))) << url.toStdString();
        for (const char* secret : row.secrets)
            EXPECT_FALSE(url.contains(QLatin1String(secret))) << url.toStdString();
        EXPECT_EQ(server.value("type").toString(), QLatin1String(row.type));
        // The same object in the web form; the server lock is given back.
        EXPECT_EQ(m_Web.serverToJson(id).toMap(), server);
        CServerLockHandle again(spaceManager()->findServerByID(id));
        ASSERT_FALSE(again.isNull());
        EXPECT_EQ(again->lockDepth(), 1);
    }
    // The default server's name in other letter case is not the default.
    settings()->setSetting(ESetting::DefaultServer, QStringLiteral("depot"));
    quint32 depotID = 0;
    {
        const CServerLockHandle depot(spaceManager()->findServerByName(QStringLiteral("Depot")));
        ASSERT_FALSE(depot.isNull());
        depotID = depot->getServerID();
    }
    EXPECT_FALSE(m_Public.serverToJson(depotID).toMap().value("isDefault").toBool());
    EXPECT_FALSE(m_Public.hasError());
    const QVariantMap error = m_Public.serverToJson(4242).toMap();
    EXPECT_EQ(error.value("error").toInt(), int(CJsonApi::Error_Missing_Parameter));
    EXPECT_EQ(error.value("error_message").toString(), QStringLiteral("unknwon id=4242"));
    EXPECT_EQ(m_Public.statusCode(), 400);
}

TEST_F(JsonWriters, AddressBookEntries)
{
    struct Row
    {
        quint32 id;
        const char* regName;
        const char* email;
        const char* icon;
    };
    const Row rows[] = {
        {0, "zoe", "zoe@example.org", "default"},
        {12, "alice", "alice@example.org", "self"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.regName);
        const CUserAddress address(row.id, QLatin1String(row.regName), QStringLiteral("reg.example"),
                                   QLatin1String(row.email));
        const QVariantMap map = m_Public.addressToJson(address);
        EXPECT_EQ(map.contains("id"), row.id != 0);
        if (row.id) {
            EXPECT_EQ(map.value("id").toUInt(), row.id);
        }
        EXPECT_EQ(map.value("name").toString(), address.getDisplayName());
        EXPECT_EQ(map.value("email").toString(), QLatin1String(row.email));
        EXPECT_EQ(map.value("icon").toString(), QLatin1String(row.icon));
        EXPECT_FALSE(map.contains("initials"));
        QVariantMap web = m_Web.addressToJson(address);
        EXPECT_EQ(web.take("initials").toString(), CStringHelper::getInitials(address.getDisplayName()));
        EXPECT_EQ(web, map);
    }
}

TEST_F(JsonWriters, ListingReadAheadAnswersAsOneByOne)
{
    SpaceStateSeed seed;
    seed.url = "kx2s://host.example:8443/spaces/abc";
    const quint32 spaceID = insertSpaceRow(seed);
    const quint32 device = memberDevice(spaceID, QStringLiteral("bob"));
    const QSharedPointer<CSpace> space = loadSpace(spaceID);
    // A folder, a published version, a withdrawn one, a plain one, an
    // unconfirmed one and an entry without a current version.
    insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("Docs"), CDBFileFlag::Directory, device, 0x7755);
    const quint32 published = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("a.pdf"), 0, device);
    const quint32 publishedVersion = insertVersion(spaceID, published, 2, 100, device);
    ASSERT_TRUE(CDBAPI().setPublishedVersion(spaceID, published, publishedVersion, 1, QDateTime::currentDateTimeUtc(),
                                             QDateTime(), 0, 0, 0, QDateTime(), QStringLiteral("a.pdf")));
    const quint32 withdrawn = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("b.pdf"), 0, device);
    const quint32 withdrawnVersion = insertVersion(spaceID, withdrawn, 1, 200, device);
    ASSERT_TRUE(CDBAPI().setPublishedVersion(spaceID, withdrawn, withdrawnVersion, 1, QDateTime::currentDateTimeUtc(),
                                             QDateTime(), 0, 0, 0, QDateTime(), QStringLiteral("b.pdf")));
    ASSERT_TRUE(CDBAPI().unpublishVersion(spaceID, withdrawn, withdrawnVersion, 1, QDateTime::currentDateTimeUtc()));
    // Rows written past the kernel: the status cache learns of them as of a
    // changed Space.
    CGuiVersionStatusCache::instance()->onSpaceChanged(spaceID);
    const quint32 plain = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("c.txt"), 0, device);
    const quint32 plainVersion = insertVersion(spaceID, plain, 3, 300, device);
    insertVersion(spaceID, insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("d.txt"), 0), 0, 10);
    const quint32 bare = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("e.mp3"), 0);
    const quint32 bareVersion = insertVersion(spaceID, bare, 1, 5);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(bare, 0));

    const QList<CDBFile> files
        = CGuiItemCache::instance()->getFilesInFolder(CSpacePathKey(spaceID, CPath(QStringLiteral("/")), false));
    ASSERT_EQ(files.size(), 6);
    QList<QVariantMap> oneByOne;
    for (const CDBFile& file : files)
        oneByOne << m_Public.fileToJson(file) << m_Web.fileToJson(file) << CJsonApi::fileStateToJson(file);
    {
        const CApiVersionPrefetch prefetch(files);
        QList<QVariantMap> readAhead;
        for (const CDBFile& file : files)
            readAhead << m_Public.fileToJson(file) << m_Web.fileToJson(file) << CJsonApi::fileStateToJson(file);
        EXPECT_EQ(readAhead, oneByOne);
        // Sorted by name: the first three maps are those of a.pdf.
        EXPECT_TRUE(oneByOne.value(0).contains("publicUrl"));

        ASSERT_NE(CApiVersionPrefetch::find(plainVersion), nullptr);
        EXPECT_EQ(CApiVersionPrefetch::find(plainVersion)->getSize(), 300);
        // Not current, so not read ahead: asked one by one.
        EXPECT_EQ(CApiVersionPrefetch::find(bareVersion), nullptr);
        // Only a version without any publication row is known to be unpublished.
        EXPECT_FALSE(CApiVersionPrefetch::mayBePublished(plainVersion));
        EXPECT_TRUE(CApiVersionPrefetch::mayBePublished(publishedVersion));
        EXPECT_TRUE(CApiVersionPrefetch::mayBePublished(withdrawnVersion));
        EXPECT_TRUE(CApiVersionPrefetch::mayBePublished(bareVersion));
        {
            const CApiVersionPrefetch inner(QList<CDBFile>{});
            EXPECT_EQ(CApiVersionPrefetch::find(plainVersion), nullptr);
            EXPECT_TRUE(CApiVersionPrefetch::mayBePublished(plainVersion));
        }
        EXPECT_NE(CApiVersionPrefetch::find(plainVersion), nullptr);
    }
    EXPECT_EQ(CApiVersionPrefetch::find(plainVersion), nullptr);
    EXPECT_TRUE(CApiVersionPrefetch::mayBePublished(plainVersion));
}

// ---- File and folder read commands over the pipe

namespace jsonwriterstest {

class FileReadCommands : public JsonWriters
{
protected:
    void SetUp() override
    {
        JsonWriters::SetUp();
        m_Pipe = std::make_unique<ApiPipeClient>();
        ASSERT_TRUE(m_Pipe->isStarted());
    }
    void TearDown() override
    {
        m_Pipe.reset();
        JsonWriters::TearDown();
    }

    QVariant json(const QByteArray& target, int status = 200) { return m_Pipe->json(target, status); }
    static QStringList namesOf(const QVariant& list)
    {
        QStringList names;
        for (const QVariant& item : list.toList())
            names << item.toMap().value("name").toString();
        return names;
    }

    std::unique_ptr<ApiPipeClient> m_Pipe;
};

// A responder whose commands run the steps of the entry-changing commands.
class StepJsonApi : public CJsonApi
{
public:
    StepJsonApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot, CHttpApi* api)
        : CJsonApi(request, response, api, apiRoot)
    {
        using T = StepJsonApi;
        CommandTable table;
        addCommand<T>(table, this, QStringLiteral("keyStep"), 0, &T::keyStep);
        addCommand<T>(table, this, QStringLiteral("fileStep"), 0, &T::fileStep);
        execute(table);
    }
    Cont<void, QVariant> keyStep()
    {
        return spacePathStep(spacePathKeyParam(false).value_or(CSpacePathKey())).map([](const CSpacePathKey& key) {
            return QVariant(key.getPath().toString());
        });
    }
    Cont<void, QVariant> fileStep()
    {
        return fileAtPathStep(spacePathKeyParam(false).value_or(CSpacePathKey())).map([](const CDBFile& file) {
            return QVariant(file.getID());
        });
    }
};

class StepHttpApi : public CHttpApi
{
protected:
    void createResponder(ERoute route, const QString& apiRoot, QHttpRequest* request, QHttpResponse* response) override
    {
        if (route == eRoutePublicJson)
            new StepJsonApi(request, response, apiRoot, this);
        else
            CHttpApi::createResponder(route, apiRoot, request, response);
    }
};

} // namespace jsonwriterstest

TEST_F(FileReadCommands, ListingsByFolderAndTrash)
{
    const quint32 spaceID = makeSpace()->getSpaceID();
    const QByteArray space = "spaceId=" + QByteArray::number(spaceID);
    insertEntry(spaceID, QString(), QStringLiteral("/"), CDBFileFlag::Directory);
    const quint32 file = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("b.txt"), 0);
    insertVersion(spaceID, file, 1, 5);
    const quint32 folder = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("A-dir"), CDBFileFlag::Directory);
    const quint32 pending = insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("c.TXT"), CDBFileFlag::Trashed);
    insertVersion(spaceID, pending, 0, 5);
    insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("Zeta"), CDBFileFlag::Directory | CDBFileFlag::Trashed);
    const quint32 inner = insertEntry(spaceID, QStringLiteral("/A-dir/"), QStringLiteral("inner.txt"), 0);

    // The shell extension's call: the root in native form, out of the trash.
    const QVariant state = json("/api/getFolderContentState?" + space + "&filePath=%5C&trashed=no");
    EXPECT_EQ(namesOf(state), (QStringList {"A-dir", "b.txt"}));
    const QVariantMap expectedDir {{"fileId", 0}, {"hasConflict", 0}, {"isDir", true},
                                   {"isTrashed", false}, {"name", "A-dir"}, {"synced", true}};
    EXPECT_EQ(state.toList().value(0).toMap(), expectedDir);
    EXPECT_EQ(state.toList().value(1).toMap().value("fileId").toUInt(), file);
    EXPECT_TRUE(state.toList().value(1).toMap().value("synced").toBool());

    const QVariant trashed = json("/api/getFolderContentState?" + space + "&filePath=%5C&trashed=true");
    EXPECT_EQ(namesOf(trashed), (QStringList {"c.TXT", "Zeta"}));
    EXPECT_TRUE(trashed.toList().value(0).toMap().value("isTrashed").toBool());
    EXPECT_FALSE(trashed.toList().value(0).toMap().value("synced").toBool());
    EXPECT_FALSE(trashed.toList().value(1).toMap().value("isTrashed").toBool());

    // The three forms list the same entries in the same order.
    const QVariantList full = json("/api/getFullFolderContent?" + space + "&filePath=/").toList();
    const QVariantList ids = json("/api/getFolderContent?" + space + "&filePath=/&trashed=0").toList();
    ASSERT_EQ(full.size(), 2);
    EXPECT_EQ(ids, (QVariantList {full.value(0).toMap().value("id"), full.value(1).toMap().value("id")}));
    EXPECT_EQ(ids.value(0).toUInt(), folder);
    EXPECT_TRUE(full.value(1).toMap().contains("created"));
    EXPECT_EQ(namesOf(json("/api/getFullFolderContent?" + space + "&filePath=/A-dir")), QStringList {"inner.txt"});
    EXPECT_EQ(json("/api/getFolderContent?" + space + "&filePath=%5CA-dir").toList(), QVariantList {inner});
    // A folder that is a file, or none at all, has no entries.
    EXPECT_EQ(json("/api/getFolderContent?" + space + "&filePath=/b.txt"), QVariant(QVariantList()));
    EXPECT_EQ(json("/api/getFolderContent?" + space + "&filePath=/nowhere"), QVariant(QVariantList()));

    // One entry by path and name, and by ID.
    const QVariantList byName = json("/api/getFiles?" + space + "&filePath=/b.txt").toList();
    ASSERT_EQ(byName.size(), 1);
    EXPECT_EQ(byName.value(0).toMap().value("id").toUInt(), file);
    EXPECT_EQ(json("/api/getFiles?" + space + "&filePath=/missing.txt"), QVariant(QVariantList()));
    EXPECT_EQ(json("/api/getFile?id=" + QByteArray::number(file)).toMap().value("name").toString(),
              QStringLiteral("b.txt"));
    EXPECT_EQ(json("/web/getFile?id=" + QByteArray::number(file)).toMap().value("icon").toString(),
              QStringLiteral("text"));
}

// A folder is in step once nothing below it, at any depth, waits for its
// upload: the file manager shows a folder as it is before it is opened.
TEST_F(FileReadCommands, AFolderHoldingAPendingUploadAtAnyDepthIsNotSynced)
{
    const quint32 spaceID = makeSpace()->getSpaceID();
    const QByteArray space = "spaceId=" + QByteArray::number(spaceID);
    insertEntry(spaceID, QString(), QStringLiteral("/"), CDBFileFlag::Directory);
    for (const char* name : {"Done", "Sending"})
        insertEntry(spaceID, QStringLiteral("/"), QLatin1String(name), CDBFileFlag::Directory);
    insertEntry(spaceID, QStringLiteral("/Sending/"), QStringLiteral("deep"), CDBFileFlag::Directory);
    const quint32 sent = insertEntry(spaceID, QStringLiteral("/Done/"), QStringLiteral("sent.txt"), 0);
    insertVersion(spaceID, sent, 1, 5);
    const quint32 waiting = insertEntry(spaceID, QStringLiteral("/Sending/deep/"), QStringLiteral("new.txt"), 0);
    insertVersion(spaceID, waiting, 0, 5);
    // A trashed file's upload does not count for the folder it left.
    const quint32 gone = insertEntry(spaceID, QStringLiteral("/Done/"), QStringLiteral("gone.txt"), CDBFileFlag::Trashed);
    insertVersion(spaceID, gone, 0, 5);

    const auto syncedOf = [&](const QByteArray& folder) {
        QMap<QString, bool> synced;
        for (const QVariant& entry : json("/api/getFolderContentState?" + space + "&filePath=" + folder + "&trashed=no").toList())
            synced.insert(entry.toMap().value("name").toString(), entry.toMap().value("synced").toBool());
        return synced;
    };
    EXPECT_EQ(syncedOf("%5C"), (QMap<QString, bool> {{"Done", true}, {"Sending", false}}));
    EXPECT_EQ(syncedOf("%5CSending"), (QMap<QString, bool> {{"deep", false}}));
    EXPECT_EQ(syncedOf("%5CSending%5Cdeep"), (QMap<QString, bool> {{"new.txt", false}}));
}

TEST_F(FileReadCommands, KeysAndIdsThatNameNothing)
{
    const quint32 spaceID = makeSpace()->getSpaceID();
    insertEntry(spaceID, QStringLiteral("/"), QStringLiteral("b.txt"), 0);
    const QByteArray space = "spaceId=" + QByteArray::number(spaceID);
    struct Row
    {
        QByteArray target;
        int status;
        int error;
        QString message; // empty: the standard text
    };
    const Row rows[] = {
        {"/api/getFile", 400, 20, QStringLiteral("unknwon id=0")},
        {"/api/getFile?id=987654", 400, 20, QStringLiteral("unknwon id=987654")},
        {"/api/getFolderContent?filePath=/", 400, 43, {}},
        {"/api/getFolderContent?spaceId=0&filePath=/", 400, 43, {}},
        {"/api/getFolderContent?spaceId=2147483648&filePath=/", 400, 43, {}},
        {"/api/getFolderContent?" + space, 400, 43, {}},
        {"/api/getFullFolderContent?spaceId=987654&filePath=/", 404, 40, {}},
        {"/api/getFolderContentState?spaceId=987654&filePath=%5C", 404, 40, {}},
        // Paths that leave the Space or carry a drive root are no keys.
        {"/api/getFolderContentState?" + space + "&filePath=C:%5CUsers%5Cx", 400, 43, {}},
        {"/api/getFiles?" + space + "&filePath=/../b.txt", 400, 43, {}},
        {"/api/getFullFolderContent?" + space + "&filePath=/a/./b", 400, 43, {}},
        // Not in the web API's table.
        {"/web/getFolderContentState?" + space + "&filePath=%5C", 400, 3, QStringLiteral("unknown function")},
    };
    // Control characters arrive in a JSON body (query text drops them).
    const QVariantMap control
        = m_Pipe->post("/api/getFolderContent", {{"spaceId", spaceID}, {"filePath", "/a\x01b"}}, 400).toMap();
    EXPECT_EQ(control.value("error").toInt(), 43);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target.constData());
        const QVariantMap error = json(row.target, row.status).toMap();
        EXPECT_EQ(error.value("error").toInt(), row.error);
        EXPECT_EQ(error.value("error_message").toString(),
                  row.message.isEmpty() ? apiErrorPhrase(row.error) : row.message);
    }
}

TEST_F(FileReadCommands, StepsOfTheEntryChangingCommands)
{
    m_Pipe.reset();
    m_Pipe = std::make_unique<ApiPipeClient>(new StepHttpApi());
    ASSERT_TRUE(m_Pipe->isStarted());
    const quint32 spaceID = makeSpace()->getSpaceID();
    const quint32 file = insertEntry(spaceID, QStringLiteral("/Docs/"), QStringLiteral("a.txt"), 0);
    const QByteArray space = "spaceId=" + QByteArray::number(spaceID);
    EXPECT_EQ(json("/api/keyStep?" + space + "&filePath=/Docs/a.txt").toString(), QStringLiteral("/Docs/a.txt"));
    EXPECT_EQ(json("/api/fileStep?" + space + "&filePath=/Docs/a.txt").toUInt(), file);
    struct Row
    {
        QByteArray target;
        int status;
        int error;
        QString message;
    };
    const Row rows[] = {
        {"/api/keyStep?spaceId=0&filePath=/a", 400, 43, apiErrorPhrase(43)},
        {"/api/keyStep?spaceId=987654&filePath=/a", 404, 40, apiErrorPhrase(40)},
        {"/api/fileStep?" + space + "&filePath=/Docs/../a.txt", 400, 43, apiErrorPhrase(43)},
        {"/api/fileStep?" + space + "&filePath=/Docs/b.txt", 400, 43,
         QStringLiteral("unknwon key=%1 /Docs/b.txt").arg(spaceID)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target.constData());
        const QVariantMap error = json(row.target, row.status).toMap();
        EXPECT_EQ(error.value("error").toInt(), row.error);
        EXPECT_EQ(error.value("error_message").toString(), row.message);
    }
}

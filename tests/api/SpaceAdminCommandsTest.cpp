// The Space administration commands over the local socket: settings of a
// loaded Space, the refusals of deleting, joining and creating, and Space
// creation in the Spaces folder from the web form.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiPipeClient.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBFile.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/IVolumeLookup.h"

namespace spaceadmincommandstest {

// Every volume a RAM disk, for one scope; the rest of the look-ups go to the
// file-system layer.
class RamDiskVolumes : public IVolumeLookup
{
public:
    // The previous look-up is saved in the initialiser, before the body installs this object.
    // Saved after that, m_Next would be this object itself and each forwarded call would recurse
    // without end.
    RamDiskVolumes()
        : m_Next(IVolumeLookup::current())
    {
        IVolumeLookup::setOverride(this);
    }
    // Puts back what was in force before, so nested overrides unwind properly only when destroyed
    // in the reverse order of their creation.
    ~RamDiskVolumes() override { IVolumeLookup::setOverride(m_Next); }
    // A copy would restore m_Next a second time when destroyed, possibly while the first object is
    // still meant to be in force.
    RamDiskVolumes(const RamDiskVolumes&) = delete;
    RamDiskVolumes& operator=(const RamDiskVolumes&) = delete;

    int fileSystemType(const CPath& path) const override { return m_Next->fileSystemType(path); }
    bool isCaseSensitive(const CPath& path) const override { return m_Next->isCaseSensitive(path); }
    bool folderExists(const CPath& path) const override { return m_Next->folderExists(path); }
    // Starts from the real facts and replaces only the drive type, so whatever else is judged
    // about the volume stays as it is on the test machine.
    VolumeFacts volumeFacts(const CPath& path) const override
    {
        VolumeFacts facts = m_Next->volumeFacts(path);
        facts.driveType = CFSVolumeInfo::RamDiskDrive;
        return facts;
    }
    bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory) const override
    {
        return m_Next->entryExists(path, caseSensitive, isDirectory);
    }
    bool isFiltered(const CPath& path) const override { return m_Next->isFiltered(path); }

private:
    // Not owned: it is neither created nor deleted here and has to outlive this object.
    IVolumeLookup* m_Next;
};

// Fixture that gives each test its own API client on top of the Space creation set-up, and helpers
// that make Spaces in the two states the tests need: active, and stopped with the root error.
class SpaceAdmin : public SpaceCreationTest
{
protected:
    void SetUp() override
    {
        SpaceCreationTest::SetUp();
        m_Pipe = std::make_unique<ApiPipeClient>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // client that did not start. TearDown still runs.
        ASSERT_TRUE(m_Pipe->isStarted());
    }
    void TearDown() override
    {
        // The client goes first, the reverse of SetUp, so that it does not outlive what the base
        // class tears down.
        m_Pipe.reset();
        SpaceCreationTest::TearDown();
    }

    // Makes an active Space whose root is the folder of the same name in m_Dir, with one local
    // member. The rights are a bit mask: the tests pass 0x7FF, the eleven lowest bits, for a
    // member who may do everything tested here, and 0x1 for one who is refused the deletion on the
    // server.
    QSharedPointer<CSpace> space(const QString& name, quint32 rights)
    {
        SpaceStateSeed seed;
        seed.phase = CSpace::P_ACTIVE;
        seed.originalName = name;
        seed.spaceRoot = m_Dir.filePath(name);
        const QSharedPointer<CSpace> made = makeSpace(seed);
        addLocalMember(*made, rights);
        return made;
    }

    // A Space whose folder held a synced file and was then deleted and made
    // again empty: stopped with the root error, as the kernel leaves it.
    QSharedPointer<CSpace> replacedRootSpace(const QString& name, quint32* fileID)
    {
        // The steps depend on their order: folder and file, database rows, a first root check that
        // passes, then the exchange of the folder and a second check that fails. The checks are
        // EXPECT because gtest's ASSERT macros need a function returning void; the caller has to
        // look at HasFailure() itself.
        const QSharedPointer<CSpace> made = space(name, 0x7FF);
        const QString root = made->getSpaceRoot().toString();
        EXPECT_TRUE(QDir().mkpath(root));
        EXPECT_TRUE(qmWriteFile(root + QStringLiteral("/a.txt"), "a"));
        quint32 id = 0;
        quint32 versionID = 0;
        CDBAPI api;
        // The name is part of the identifiers, for example "F-Kept" and "F-Dropped", so that two
        // Spaces made by this helper in one test do not share them.
        EXPECT_TRUE(api.insertFile(made->getSpaceID(), 1, 0, 0, 1, QStringLiteral("/"), QStringLiteral("a.txt"),
                                   "F-" + name.toUtf8(), 1600000000000.0, 0.0, 0, CDBFileFlag::Visible, 0, 0x6644,
                                   &id));
        EXPECT_TRUE(api.insertVersion(made->getSpaceID(), id, 0, 0, 1, 0, 1600000000000.0, 0.0, 0.0, 0.0, 1, 1, 0,
                                      QByteArray(), "V-" + name.toUtf8(), "R-" + name.toUtf8(), &versionID));
        // Both the current version and the version in the file system point to the same row, which
        // makes the file a synced one. The second value is what later tells the two answers apart:
        // 0 after keeping the server's files, still set after deleting.
        EXPECT_TRUE(api.setFileCurrentVersionID(id, versionID));
        EXPECT_TRUE(api.setFileCurrentVersionIDInFS(id, versionID));
        EXPECT_TRUE(made->checkSpaceRoot(false, false)); // the folder as the program knows it
        // The path exists again afterwards, so the check below cannot fail merely because the
        // folder is missing.
        EXPECT_TRUE(QDir(root).removeRecursively());
        EXPECT_TRUE(QDir().mkpath(root));
        EXPECT_FALSE(made->checkSpaceRoot(false, false));
        // The false result alone could have another cause; the flag shows that it is the replaced
        // root.
        EXPECT_TRUE(made->getErrorFlags() & CSpace::EF_RootReplaced);
        *fileID = id;
        return made;
    }

    // Held by pointer so that it can be made after the base SetUp and released before the base
    // TearDown.
    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace spaceadmincommandstest

using namespace spaceadmincommandstest;

TEST_F(SpaceAdmin, SpaceSettingsByKey)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), 0x7FF);
    const quint32 id = team->getSpaceID();
    // One refused setting: the value goes out as text, and status is the HTTP status the client is
    // told to expect.
    struct Row
    {
        QString key;
        QString value;
        int status;
        QString message;
    };
    // Edge cases: 59 is one second below the minimum, the twenty nines exceed even an unsigned
    // 64-bit number and must be refused rather than wrapped, and ScanInterval shows that keys are
    // case-sensitive.
    const Row rows[] = {
        {QStringLiteral("scanInterval"), QStringLiteral("59"), 400,
         QStringLiteral("invalid value 59s. Minimum is one minute.")},
        {QStringLiteral("scanInterval"), QStringLiteral("soon"), 400, QStringLiteral("invalid value 'soon'")},
        {QStringLiteral("scanInterval"), QStringLiteral("99999999999999999999"), 400,
         QStringLiteral("invalid value '99999999999999999999'")},
        {QStringLiteral("ScanInterval"), QStringLiteral("60"), 400, QStringLiteral("unknown key 'ScanInterval'")},
        {QStringLiteral("serverVersionCount"), QStringLiteral("-1"), 400, QStringLiteral("invalid value '-1'")},
        {QStringLiteral("spaceUrl"), QString(), 400, QStringLiteral("invalid value s. Invalid URL")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key.toStdString() + "=" + row.value.toStdString());
        const QVariantMap reply
            = m_Pipe->post("/api/setSpaceSetting", {{"id", id}, {"key", row.key}, {"value", row.value}}, row.status)
                  .toMap();
        EXPECT_EQ(reply.value("error").toInt(), 21);
        EXPECT_EQ(reply.value("error_message").toString(), row.message);
    }

    EXPECT_TRUE(m_Pipe->post("/api/setSpaceSetting", {{"id", id}, {"key", "scanInterval"}, {"value", "60"}})
                    .toMap()
                    .value("result")
                    .toBool());
    // The setting is given in seconds and read back in milliseconds: 60 becomes 60 * 1000 = 60000.
    EXPECT_EQ(team->getScanInterval(), 60000);
    EXPECT_EQ(team->getScanMode(), 1);
    m_Pipe->post("/api/setSpaceSetting", {{"id", id}, {"key", "scanInterval"}, {"value", "0"}});
    // Zero is exempt from the one-minute minimum: it is accepted and changes the scan mode from 1
    // to 0.
    EXPECT_EQ(team->getScanMode(), 0);

    EXPECT_EQ(m_Pipe->post("/api/setSpaceSetting", {{"id", 0x80000002u}, {"key", "scanInterval"}, {"value", "0"}}, 404)
                  .toMap()
                  .value("error_message")
                  .toString(),
              QStringLiteral("unsupported Space id"));
    // The request also lacks a value, yet the answer is about the unknown id.
    EXPECT_EQ(m_Pipe->post("/api/setSpaceSetting", {{"id", 99999}, {"key", "scanInterval"}}, 404)
                  .toMap()
                  .value("error")
                  .toInt(),
              40);
    // Not in the web API.
    EXPECT_EQ(m_Pipe->post("/web/setSpaceSetting", {{"id", id}}, 400).toMap().value("error").toInt(), 3);
}

TEST_F(SpaceAdmin, DeletingAndJoiningRefuseWhatIsNotAllowed)
{
    const QSharedPointer<CSpace> library = space(QStringLiteral("Library"), 0x1);
    // Deleting on the server needs the right, and a Space.
    for (const quint32 id : {library->getSpaceID(), 99999u}) {
        // A Space without the right and an id that does not exist get the same status and error,
        // on both APIs.
        EXPECT_EQ(m_Pipe->post("/api/deleteSpace", {{"id", id}, {"delOnServer", true}}, 400).toMap().value("error").toInt(),
                  30);
        EXPECT_EQ(m_Pipe->post("/web/deleteSpace", {{"id", id}, {"delOnServer", true}}, 400).toMap().value("error").toInt(),
                  30);
    }
    // The refusal has to come before the host is asked for a deletion; an error reply alone would
    // not show that.
    EXPECT_TRUE(m_Host.deletes.isEmpty());
    EXPECT_EQ(spaceManager()->getSpace(library->getSpaceID())->getPhase(), quint32(CSpace::P_ACTIVE));

    // A relative folder with the file system on.
    EXPECT_EQ(m_Pipe->post("/api/joinSpace", {{"id", 0x80000001u}, {"spacePath", "Folder\\Sub"}}, 400)
                  .toMap()
                  .value("error_message")
                  .toString(),
              QStringLiteral("invalid parameters"));
    // Folders a client may not name.
    const QString data = settings()->getDataPath().toString();
    // The root, the home folder, the data folder with its inside and its parent, a path that
    // climbs out, and a control character. In "a/../../b" the first ".." cancels "a" and the
    // second leaves m_Dir, so the path ends at a sibling of it.
    for (const QString& path : QStringList {QStringLiteral("/"), QDir::homePath(), data,
                                            data + QStringLiteral("/inside"), QFileInfo(data).path(),
                                            m_Dir.filePath(QStringLiteral("a/../../b")),
                                            m_Dir.filePath(QStringLiteral("b\x01"))}) {
        SCOPED_TRACE(path.toStdString());
        // The path is refused whether the id is that of a loaded Space or not.
        for (const quint32 id : {0x80000001u, library->getSpaceID()}) {
            EXPECT_EQ(m_Pipe->post("/api/joinSpace", {{"id", id}, {"spacePath", path}}, 400).toMap().value("error").toInt(),
                      21);
        }
    }
    EXPECT_EQ(library->getSpaceRoot().toString(), m_Dir.filePath(QStringLiteral("Library")));
    EXPECT_EQ(m_Pipe->json("/api/joinSpace?id=1", 405).toMap().value("error").toInt(), 2);

    // An active Space is not joined again into another folder: that would
    // move and rename it.
    const QVariantMap again
        = m_Pipe->post("/api/joinSpace", {{"id", library->getSpaceID()}, {"spacePath", m_Dir.filePath("Moved")}}, 400)
              .toMap();
    EXPECT_EQ(again.value("error").toInt(), 21);
    // The text is meant for the user, so the name of the internal error type must not show up in
    // it.
    EXPECT_FALSE(again.value("error_message").toString().contains(QStringLiteral("ApiError")));
    EXPECT_EQ(library->getSpaceRoot().toString(), m_Dir.filePath(QStringLiteral("Library")));
    EXPECT_EQ(spaceManager()->getSpace(library->getSpaceID())->getPhase(), quint32(CSpace::P_ACTIVE));
}

// A join that fails answers with its reason and a fitting status, not with
// a bare "result": false.
TEST_F(SpaceAdmin, AFailedJoinSaysWhy)
{
    // An invitation that is not there.
    const QVariantMap gone = m_Pipe->post("/api/joinSpace", {{"id", 0x80000077u}, {"spacePath", m_Dir.filePath("G")}},
                                          404).toMap();
    EXPECT_EQ(gone.value("error").toInt(), 40);
    EXPECT_EQ(gone.value("error_phrase").toString(), QStringLiteral("There is no such invitation or Space to join."));

    // A Space left with its archive, joined again into a folder of a RAM
    // disk: the volume's facts are those of a RAM disk (a tmpfs mount needs
    // privileges a test in this process does not have).
    SpaceStateSeed seed;
    seed.phase = CSpace::P_USER_LEFT_ARCHIVE;
    seed.originalName = QStringLiteral("Left");
    seed.spaceRoot = m_Dir.filePath(QStringLiteral("Left"));
    const QSharedPointer<CSpace> left = makeSpace(seed);
    // Declared outside the block so that the reply can be checked after the real volume look-up is
    // back.
    QVariantMap refused;
    {
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // before the request is sent.
        const RamDiskVolumes ramDisk;
        refused = m_Pipe->post("/api/joinSpace", {{"id", left->getSpaceID()}, {"spacePath", m_Dir.filePath("Ram")}},
                               400).toMap();
    }
    // Compared with QVariant(false) and not through toBool(), which would also give false if
    // "result" were missing.
    EXPECT_EQ(refused.value("result"), QVariant(false));
    EXPECT_EQ(refused.value("error").toInt(), 21);
    EXPECT_EQ(refused.value("status_code").toInt(), 400);
    EXPECT_EQ(refused.value("error_phrase").toString(), QStringLiteral("The volume type is not supported."));
    EXPECT_EQ(refused.value("error_message").toString(), QStringLiteral("The volume type is not supported."));
    // The refusal must not leave an empty folder behind.
    EXPECT_FALSE(QFileInfo::exists(m_Dir.filePath("Ram")));
}

// The built-in test page at /api/ reads of a Space only members that the
// answer of getSpaces holds.
TEST_F(SpaceAdmin, TheTestPageReadsWhatTheSpacesAnswerHolds)
{
    space(QStringLiteral("Shown"), 0x7FF);
    const QVariantList spaces = m_Pipe->json("/api/getSpaces").toList();
    // Fatal, since first() must not be called on an empty list.
    ASSERT_FALSE(spaces.isEmpty());
    const QVariantMap first = spaces.first().toMap();
    const QByteArray page = m_Pipe->ask("GET", "/api/").body;
    // The word boundary and the dot limit the match to the variable itself: "space.id" yields
    // "id", while "workspace.id" and "spaces.length" yield nothing.
    const QRegularExpression member(QStringLiteral("\\bspace\\.(\\w+)"));
    auto it = member.globalMatch(QString::fromUtf8(page));
    int read = 0;
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        ++read;
        EXPECT_TRUE(first.contains(name)) << qPrintable(name);
    }
    // Without this the test would pass on an empty page or one that names its variable
    // differently, as the loop would check nothing.
    EXPECT_GT(read, 0);
}

TEST_F(SpaceAdmin, WebCreationMakesTheSpaceInTheSpacesFolder)
{
    // The name becomes a folder in the Spaces folder, so a parent reference, either kind of
    // separator and a control character are refused.
    for (const QString& name : QStringList {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                            QStringLiteral("x\x02")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(m_Pipe->post("/web/createSpace", {{"spaceName", name}}, 400).toMap().value("error").toInt(), 3);
    }
    EXPECT_TRUE(m_Host.creates.isEmpty());

    const QVariantMap created = m_Pipe->post("/web/createSpace", {{"spaceName", "Web"}}).toMap();
    EXPECT_TRUE(created.value("result").toBool());
    const quint32 id = created.value("spaceId").toUInt();
    // toUInt() gives 0 for a missing value, which would make the comparison of the two ids below
    // pass without any id.
    ASSERT_NE(id, 0u);
    EXPECT_EQ(created.value("space").toMap().value("id").toUInt(), id);
    EXPECT_EQ(m_Host.creates, QStringList {QStringLiteral("Web")});

    // Switched off only after the successful creation above, since with these settings off a valid
    // name is refused as well.
    for (int setting : {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                        ESetting::EnableImportServer})
        settings()->setSetting(setting, QStringLiteral("false"));
    EXPECT_EQ(m_Pipe->post("/web/createSpace", {{"spaceName", "Other"}}, 400).toMap().value("error_message").toString(),
              QStringLiteral("create Space disabled"));
}

// The user's answer to a Space stopped because its folder was replaced or
// emptied: keeping the server's files marks what is missing as not in the
// folder and fetches it again; deleting takes the folder as it is and lets
// the next scan send the deletes. Refused: an unknown Space, a Space without
// the error, a missing or unknown choice.
TEST_F(SpaceAdmin, AReplacedSpaceFolderIsResolvedAsTheUserChooses)
{
    const QSharedPointer<CSpace> healthy = space(QStringLiteral("Healthy"), 0x7FF);
    quint32 keptFile = 0;
    const QSharedPointer<CSpace> kept = replacedRootSpace(QStringLiteral("Kept"), &keptFile);
    quint32 droppedFile = 0;
    const QSharedPointer<CSpace> dropped = replacedRootSpace(QStringLiteral("Dropped"), &droppedFile);
    // The helper reports its failures without stopping, so the test stops here if either Space is
    // not in the expected state.
    ASSERT_FALSE(HasFailure());

    // Each row has one fault. The choice is matched exactly, so "KeepServerFiles" is invalid, and
    // a boolean is reported by its text, 'true', and not taken as a yes.
    const struct
    {
        QVariantMap params;
        int status;
        int error;
        QString message;
    } refusals[] = {
        {{{"id", 99999}, {"choice", "keepServerFiles"}}, 404, 40, QStringLiteral("unknwon Space id=99999")},
        {{{"id", 0x80000002u}, {"choice", "keepServerFiles"}}, 404, 40, QStringLiteral("unsupported Space id")},
        {{{"id", healthy->getSpaceID()}, {"choice", "deleteFiles"}}, 400, 21,
         QStringLiteral("the folder of Space %1 was not replaced or emptied").arg(healthy->getSpaceID())},
        {{{"id", kept->getSpaceID()}}, 400, 20, QStringLiteral("missing choice: keepServerFiles or deleteFiles")},
        {{{"id", kept->getSpaceID()}, {"choice", "KeepServerFiles"}}, 400, 21,
         QStringLiteral("invalid choice 'KeepServerFiles': keepServerFiles or deleteFiles")},
        {{{"id", kept->getSpaceID()}, {"choice", true}}, 400, 21,
         QStringLiteral("invalid choice 'true': keepServerFiles or deleteFiles")},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message.toStdString());
        const QVariantMap reply = m_Pipe->post("/api/resolveSpaceRoot", r.params, r.status).toMap();
        EXPECT_EQ(reply.value("error").toInt(), r.error);
        EXPECT_EQ(reply.value("error_message").toString(), r.message);
    }
    EXPECT_EQ(m_Pipe->json(QStringLiteral("/api/resolveSpaceRoot?id=%1&choice=deleteFiles").arg(kept->getSpaceID()).toUtf8(), 405)
                  .toMap()
                  .value("error")
                  .toInt(),
              2);
    // Nothing of the refusals touched the stopped Spaces.
    for (const QSharedPointer<CSpace>& s : {kept, dropped}) {
        EXPECT_TRUE(s->getErrorFlags() & CSpace::EF_RootReplaced);
        // No consent exists before an accepted answer, so the one found later on the dropped Space
        // comes from the user's choice.
        EXPECT_FALSE(s->takeMassDeletionConsent());
    }
    EXPECT_EQ(healthy->getErrorFlags() & CSpace::EF_RootReplaced, 0u);

    const QVariantMap keep
        = m_Pipe->post("/api/resolveSpaceRoot", {{"id", kept->getSpaceID()}, {"choice", "keepServerFiles"}}).toMap();
    EXPECT_TRUE(keep.value("result").toBool());
    EXPECT_EQ(keep.value("space").toMap().value("id").toUInt(), kept->getSpaceID());
    EXPECT_EQ(kept->getErrorFlags() & CSpace::EF_RootReplaced, 0u);
    // Keeping moves the Space out of the active phase, whereas deleting, further down, leaves it
    // active.
    EXPECT_EQ(kept->getPhase(), quint32(CSpace::P_UNPURGING_SPACE_IN_FS));
    EXPECT_FALSE(kept->takeMassDeletionConsent());
    const CDBFile waiting = CDBFile::getFileByID(keptFile);
    EXPECT_EQ(waiting.getCurrentVersionIDInFS(), 0u); // to be fetched again, never deleted
    // The file itself stays visible in the database; only its presence in the folder is taken
    // back.
    EXPECT_NE(waiting.getFlags() & CDBFileFlag::Visible, 0);
    // The same check returned false in the helper: the answer made the new folder the accepted
    // root.
    EXPECT_TRUE(kept->checkSpaceRoot(false, false));

    EXPECT_TRUE(m_Pipe->post("/api/resolveSpaceRoot", {{"id", dropped->getSpaceID()}, {"choice", "deleteFiles"}})
                    .toMap()
                    .value("result")
                    .toBool());
    EXPECT_EQ(dropped->getErrorFlags() & CSpace::EF_RootReplaced, 0u);
    EXPECT_EQ(dropped->getPhase(), quint32(CSpace::P_ACTIVE));
    EXPECT_NE(CDBFile::getFileByID(droppedFile).getCurrentVersionIDInFS(), 0u); // the scan sends its delete
    // Only the deleting choice leaves this consent; after keeping it was checked to be absent.
    EXPECT_TRUE(dropped->takeMassDeletionConsent());
    EXPECT_TRUE(dropped->checkSpaceRoot(false, false));

    // Answered once: a second answer finds no question.
    EXPECT_EQ(m_Pipe->post("/api/resolveSpaceRoot", {{"id", kept->getSpaceID()}, {"choice", "deleteFiles"}}, 400)
                  .toMap()
                  .value("error")
                  .toInt(),
              21);
    // The late deleteFiles was refused and must not leave a consent either, as the Space still
    // waits for its files to be fetched.
    EXPECT_FALSE(kept->takeMassDeletionConsent());
    // Not in the web API.
    EXPECT_EQ(m_Pipe->post("/web/resolveSpaceRoot", {{"id", kept->getSpaceID()}}, 400).toMap().value("error").toInt(), 3);
}

// The commands that change entries over the local socket: their refusals
// before anything is stored, moves, versions and local copies; and the waiter
// that holds an answer until its GUI event group was applied.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiPipeClient.h"
#include "CJson.h"
#include "CSwitchBoard.h"
#include "QmTestUtil.h"
#include "api/CGuiEventWaiter.h"
#include "api/CJsonApi.h"
#include "core/CGuiVersionStatusCache.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "sync/CGuiEventManager.h"

namespace filechangecommandstest {

// Entries need global IDs of their own across all Spaces of a case.
inline int s_NextGlobalID = 0;

// Fixture whose Spaces can accept changes. Nothing in it applies the stored events: they stay in
// the Space's CGuiEventManager until a test takes them or TearDown aborts them.
class FileChanges : public SpaceCreationTest
{
protected:
    void SetUp() override
    {
        SpaceCreationTest::SetUp();
        m_Pipe = std::make_unique<ApiPipeClient>();
        ASSERT_TRUE(m_Pipe->isStarted());
    }
    void TearDown() override
    {
        // A test may end with a group still pending, as the one for moves does. The groups are
        // aborted while the Space manager can still list its Spaces and before the pipe goes.
        for (quint32 id : spaceManager()->getSpaceIDs())
            CGuiEventManager::ofSpace(id)->abortAllEvents();
        m_Pipe.reset();
        SpaceCreationTest::TearDown();
    }

    // An active Space with every gate open, its folder, its root entry and
    // a local member with the rights.
    QSharedPointer<CSpace> space(const QString& name, quint32 rights)
    {
        SpaceStateSeed seed;
        seed.phase = CSpace::P_ACTIVE;
        seed.originalName = name;
        seed.spaceRoot = m_Dir.filePath(name);
        // The folder is made on disk before the Space, because the tests look for files below it
        // and create some there.
        EXPECT_TRUE(QDir().mkpath(seed.spaceRoot));
        const QSharedPointer<CSpace> made = makeSpace(seed);
        // Each of these fields is set explicitly, so that a refusal in a test comes from what that
        // test varies, such as the rights, an unknown ID or a bad path.
        CSpaceRecord& r = made->record();
        r.Activated = true;
        r.TransferEnabled = true;
        r.Mode = CSpace::M_Normal;
        r.ErrorFlags = 0;
        r.ReadOnly = false;
        addLocalMember(*made, rights);
        // The root entry has an empty folder and the name "/". It needs the Space ID, so it can be
        // stored and linked only after the Space was made.
        r.RootFolderID = entry(made->getSpaceID(), QString(), QStringLiteral("/"), CDBFileFlag::Directory);
        return made;
    }
    // Stores an entry, adding the visible flag to those given, and returns its ID. The global ID
    // differs on each call, so the same folder and name can be stored twice; the test of moves
    // uses this for its name conflict.
    static quint32 entry(quint32 spaceID, const QString& folder, const QString& name, int flags)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertFile(spaceID, 1, 0, 0, 0, folder, name, "G-" + QByteArray::number(++s_NextGlobalID), 1600000000000.0,
                                        0.0, 0, flags | CDBFileFlag::Visible, 0, 0, &id));
        return id;
    }
    // Stores a version of 10 bytes and makes it the file's current one in the database. The global
    // ID is built from the file ID, so this suits one version for each file.
    static quint32 version(quint32 spaceID, quint32 fileID)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID, fileID, 0, 0, 1, 0, 1700000000000.0, 0.0, 0.0, 0.0, 10, 1, 0,
                                           QByteArray(), "V-" + QByteArray::number(fileID), "R", &id));
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionID(fileID, id));
        return id;
    }

    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace filechangecommandstest

using namespace filechangecommandstest;

TEST_F(FileChanges, RefusalsComeBeforeAnyEventIsStored)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), 0x7FF);
    // The second Space differs in the rights of its local member. With them createFolder,
    // publishFile, unpublishFile and setTrashed are expected to be refused with error 30.
    const QSharedPointer<CSpace> library = space(QStringLiteral("Library"), 0x1);
    const quint32 id = team->getSpaceID();
    // The three files differ in what is stored for them: plain.txt has no version, pub.txt has a
    // published one, and book.txt has an unpublished one in the Space with few rights.
    const quint32 plain = entry(id, QStringLiteral("/"), QStringLiteral("plain.txt"), 0);
    const quint32 published = entry(id, QStringLiteral("/"), QStringLiteral("pub.txt"), 0);
    const quint32 publishedVersion = version(id, published);
    ASSERT_TRUE(CDBAPI().setPublishedVersion(id, published, publishedVersion, 1, QDateTime::currentDateTimeUtc(),
                                             QDateTime(), 0, 0, 0, QDateTime(), QStringLiteral("pub.txt")));
    // Rows written past the kernel: the status cache learns of them as of a
    // changed Space.
    CGuiVersionStatusCache::instance()->onSpaceChanged(id);
    const quint32 book = entry(library->getSpaceID(), QStringLiteral("/"), QStringLiteral("book.txt"), 0);
    version(library->getSpaceID(), book);
    // One request with its expected answer: the HTTP status, the error number in the JSON body and
    // the message. An empty message means that the text is not checked.
    struct Row
    {
        const char* command;
        QVariantMap body;
        int status;
        int error;
        QString message;
    };
    // Taken from the same function that gives the phrases by number, so these rows test the choice
    // of the error and not its wording. Texts particular to one command are written out in the
    // rows.
    const QString missing = apiErrorPhrase(20);
    const QString rights = apiErrorPhrase(30);
    // The rows can share their files because a refused request must leave everything as it was.
    // The bad paths cover a missing Space ID, a climb out of the root and a control character.
    const Row rows[] = {
        {"createFolder", {{"filePath", "/x"}}, 400, 43, QString()},
        {"createFolder", {{"spaceId", 99999}, {"filePath", "/x"}}, 404, 40, QString()},
        {"createFolder", {{"spaceId", id}, {"filePath", "/../x"}}, 400, 43, QString()},
        {"createFolder", {{"spaceId", id}, {"filePath", "/a\x01"}}, 400, 43, QString()},
        {"createFolder", {{"spaceId", library->getSpaceID()}, {"filePath", "/x"}}, 400, 30, rights},
        {"publishFile", {{"fileId", 0}}, 400, 20, missing},
        {"publishFile", {{"fileId", 99999}}, 400, 20, missing},
        {"publishFile", {{"fileId", plain}}, 500, 1, QString()},
        {"publishFile", {{"fileId", published}}, 400, 21, QStringLiteral("This version is already published")},
        {"publishFile", {{"fileId", book}}, 400, 30, rights},
        {"unpublishFile", {{"fileId", plain}}, 400, 21, QStringLiteral("This file is not published")},
        {"unpublishFile", {{"fileId", book}}, 400, 30, rights},
        {"setTrashed", {{"fileId", 99999}, {"inTrash", true}}, 400, 20, missing},
        {"setTrashed", {{"fileId", book}, {"inTrash", true}}, 400, 30, rights},
        {"deleteFileFromTrash", {{"fileId", 99999}}, 400, 20, QStringLiteral("unknwon id=99999")},
        {"deleteFileFromTrash", {{"fileId", plain}}, 400, 30, QStringLiteral("Insufficient Rights")},
    };
    for (const Row& row : rows) {
        // Names the command and its body in a failure, since all rows run through the same checks.
        SCOPED_TRACE(QByteArray(QByteArray(row.command) + " " + jsonSerialize(row.body)).constData());
        const QVariantMap reply = m_Pipe->post("/api/" + QByteArray(row.command), row.body, row.status).toMap();
        EXPECT_EQ(reply.value("error").toInt(), row.error);
        if (!row.message.isEmpty()) {
            EXPECT_EQ(reply.value("error_message").toString(), row.message);
        }
    }
    // GET changes nothing either.
    EXPECT_EQ(m_Pipe->json("/api/setTrashed?fileId=" + QByteArray::number(plain) + "&inTrash=true", 405)
                  .toMap()
                  .value("error")
                  .toInt(),
              2);
    // Checked once after all rows: a single request that stored an event before it was refused
    // would leave a pending group in one of the two Spaces.
    for (const QSharedPointer<CSpace>& s : {team, library})
        EXPECT_FALSE(CGuiEventManager::ofSpace(s->getSpaceID())->hasPendingGroups());
    EXPECT_FALSE(QFileInfo::exists(team->getSpaceRoot().toString() + QStringLiteral("/x")));
    // The root of Team lies directly in the temporary folder, so "/../x" taken literally would
    // have created x here, beside the root, while the check before looks inside it.
    EXPECT_FALSE(QFileInfo::exists(m_Dir.filePath(QStringLiteral("x"))));
}

// Needs neither pipe nor Space: the waiter listens to the hub, and the test emits the finish
// signals itself. It covers the three ways a wait can go: the group finishes, the waiter is
// destroyed first, or it has no ID to wait for.
TEST(GuiEventWaiter, DeliversItsOwnGroupOnceAndAnEmptyIdWhenDropped)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    QList<QByteArray> got;
    QList<bool> applied;
    // Records every call, so that a second delivery would show as a second element.
    const auto consumer = [&got, &applied](const QByteArray& id, bool ok) {
        got << id;
        applied << ok;
    };

    auto* waiter = new CGuiEventWaiter("G1", consumer, nullptr);
    // Becomes null when the waiter is destroyed, which lets the test see a deletion that it does
    // not perform itself.
    QPointer<CGuiEventWaiter> guard(waiter);
    // The finish of another group passes through the same signal and must be ignored.
    emit hub->doGuiEventGroupProcessingFinished("G2", true);
    EXPECT_TRUE(got.isEmpty());
    // The group's outcome goes with it.
    emit hub->doGuiEventGroupProcessingFinished("G1", false);
    // A second finish with the opposite outcome must change nothing: the lists still hold one ID
    // and the first outcome, false.
    emit hub->doGuiEventGroupProcessingFinished("G1", true);
    EXPECT_EQ(got, QList<QByteArray> {"G1"});
    EXPECT_EQ(applied, QList<bool> {false});
    // The waiter has no parent and removes itself by a deferred delete after its delivery. Those
    // events are sent by hand here, for all objects, until the guard is null.
    ASSERT_TRUE(qmWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull();
    }));
    // The destructor reports an empty ID for a waiter that is still waiting. This one had
    // delivered, so its end must add nothing.
    EXPECT_EQ(got, QList<QByteArray> {"G1"});

    // Destroyed while waiting: an empty ID, once.
    got.clear();
    QObject owner;
    // The waiter belongs to owner, and G4 is not its group, so it is still waiting when the
    // children are deleted below.
    new CGuiEventWaiter("G3", consumer, &owner);
    emit hub->doGuiEventGroupProcessingFinished("G4", true);
    EXPECT_TRUE(got.isEmpty());
    qDeleteAll(owner.children());
    EXPECT_EQ(got, QList<QByteArray> {QByteArray()});

    // An empty ID never delivers before the end.
    got.clear();
    // Here the finished ID equals the awaited one, as both are empty. A plain comparison would
    // deliver, so the waiter must treat an empty ID as matching no group.
    auto* blind = new CGuiEventWaiter(QByteArray(), consumer, nullptr);
    emit hub->doGuiEventGroupProcessingFinished(QByteArray(), true);
    EXPECT_TRUE(got.isEmpty());
    // Deleted directly, because no finish can complete this waiter; its destructor makes the one
    // call.
    delete blind;
    EXPECT_EQ(got, QList<QByteArray> {QByteArray()});
}

TEST_F(FileChanges, MoveRenamesAndMovesWithinTheSpaceOnly)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), 0x7FF);
    const QSharedPointer<CSpace> library = space(QStringLiteral("Library"), 0x1);
    const quint32 id = team->getSpaceID();
    const QString root = team->getSpaceRoot().toString();
    for (const char* folder : {"/a", "/b"}) {
        ASSERT_TRUE(QDir().mkpath(root + QLatin1String(folder)));
        // Each folder gets an entry as well as its directory on disk. Adding 1 to the pointer
        // skips the slash, so "/a" is stored as the name "a" in the folder "/".
        entry(id, QStringLiteral("/"), QString::fromLatin1(folder + 1), CDBFileFlag::Directory);
    }
    ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/a/x.txt"), "x"));
    const quint32 x = entry(id, QStringLiteral("/a/"), QStringLiteral("x.txt"), 0);
    version(id, x);
    // Two entries with the same folder and name: the path "/a/twin.txt" then fits both, and the
    // move is expected to be refused as a name conflict instead of picking one.
    entry(id, QStringLiteral("/a/"), QStringLiteral("twin.txt"), 0);
    entry(id, QStringLiteral("/a/"), QStringLiteral("twin.txt"), 0);
    entry(library->getSpaceID(), QStringLiteral("/"), QStringLiteral("book.txt"), 0);

    // As the command is the same for all rows, each has a name that tells its case in a failure.
    struct Row
    {
        const char* name;
        QVariantMap body;
        int status;
        int error;
        QString message;
    };
    // Many rows use "/a/x.txt" as their source, and so does the successful move at the end, so
    // none of them may move it. A climbing target is refused with error 43 even where the path
    // could be resolved, as with the source "/a/../a/x.txt". With "trashed" the source is looked
    // up in the trash, where x.txt is not.
    const Row rows[] = {
        {"no such file", {{"spaceId", id}, {"filePath", "/a/none.txt"}, {"newFilePath", "/b/y.txt"}}, 400, 21,
         QStringLiteral("no such file")},
        {"a name conflict", {{"spaceId", id}, {"filePath", "/a/twin.txt"}, {"newFilePath", "/b/y.txt"}}, 400, 3,
         QStringLiteral("name conflict")},
        {"no target folder", {{"spaceId", id}, {"filePath", "/a/x.txt"}, {"newFilePath", "/c/y.txt"}}, 400, 43,
         QStringLiteral("no such target path")},
        {"an empty target", {{"spaceId", id}, {"filePath", "/a/x.txt"}}, 400, 43, QStringLiteral("no such target path")},
        {"a climbing target", {{"spaceId", id}, {"filePath", "/a/x.txt"}, {"newFilePath", "/b/../../y.txt"}}, 400, 43,
         QStringLiteral("no such target path")},
        {"a climbing name", {{"spaceId", id}, {"filePath", "/a/x.txt"}, {"newFilePath", "/b/.."}}, 400, 43,
         QStringLiteral("no such target path")},
        {"a control character", {{"spaceId", id}, {"filePath", "/a/x.txt"}, {"newFilePath", "/b/y\x01"}}, 400, 43,
         QStringLiteral("no such target path")},
        {"a climbing source", {{"spaceId", id}, {"filePath", "/a/../a/x.txt"}, {"newFilePath", "/b/y.txt"}}, 400,
         43, QString()},
        {"the trash has no such folder",
         {{"spaceId", id}, {"filePath", "/a/x.txt"}, {"newFilePath", "/b/y.txt"}, {"trashed", true}}, 400, 21,
         QStringLiteral("no such file")},
        {"without the right",
         {{"spaceId", library->getSpaceID()}, {"filePath", "/book.txt"}, {"newFilePath", "/b.txt"}}, 400, 30,
         QStringLiteral("Insufficient Rights")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QVariantMap reply = m_Pipe->post("/api/moveFile", row.body, row.status).toMap();
        EXPECT_EQ(reply.value("error").toInt(), row.error);
        if (!row.message.isEmpty()) {
            EXPECT_EQ(reply.value("error_message").toString(), row.message);
        }
    }
    // Must be checked before the successful move below, which leaves a group pending.
    EXPECT_FALSE(CGuiEventManager::ofSpace(id)->hasPendingGroups());
    // A change asked for by GET is refused for its method with 405, whatever its parameters are.
    EXPECT_EQ(m_Pipe->json("/api/moveFile?spaceId=1&filePath=/a/x.txt&newFilePath=/b/y.txt", 405)
                  .toMap()
                  .value("error")
                  .toInt(),
              2);

    // Rename and move in one step; the answer comes once the events are stored.
    EXPECT_EQ(m_Pipe->post("/api/moveFile", {{"spaceId", id}, {"filePath", "/a/x.txt"}, {"newFilePath", "/b/y.txt"}})
                  .toMap(),
              (QVariantMap {{"result", true}}));
    // The move was answered although nobody has applied its group. This differs from setTrashed
    // and publishFile, whose answers wait for the finish; TearDown aborts what is left.
    EXPECT_TRUE(CGuiEventManager::ofSpace(id)->hasPendingGroups());
}

TEST_F(FileChanges, VersionsAndLocalCopies)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), 0x7FF);
    const quint32 id = team->getSpaceID();
    const quint32 file = entry(id, QStringLiteral("/"), QStringLiteral("big.iso"), 0);
    quint32 big = 0;
    // 5368709123 bytes, more than 32 bits can hold: cut to 32 bits it would read 1073741827. The
    // odd 3 bytes would also reveal a rounded value.
    const qint64 size = 5LL * 1024 * 1024 * 1024 + 3;
    // Stored directly, since version() has a fixed size. The version is not made the file's
    // current one, so getVersion has to find it by its own ID.
    ASSERT_TRUE(CDBAPI().insertVersion(id, file, 0, 0, 1, 0, 1700000000000.0, 0.0, 0.0, 0.0, size, 1, 0,
                                       QByteArray(), "V-big", "R", &big));
    EXPECT_EQ(m_Pipe->json("/api/getVersion?id=" + QByteArray::number(big)).toMap(),
              (QVariantMap {{"fileId", file}, {"id", big}, {"size", size}, {"spaceId", id}}));
    // The web API gives the same full size, read as a 64-bit number here as well.
    EXPECT_EQ(m_Pipe->json("/web/getVersion?id=" + QByteArray::number(big)).toMap().value("size").toLongLong(), size);
    EXPECT_EQ(m_Pipe->json("/api/getVersion?id=99999", 400).toMap().value("error_message").toString(),
              QStringLiteral("unknwon id=99999"));

    // Both commands look up a file by "id", so an unknown one is refused with the same text. Under
    // "/web/" even an existing file does not help, as the command itself is refused with error 3.
    for (const QByteArray& command : {QByteArray("removeLocallyFile"), QByteArray("restoreLocallyFile")}) {
        SCOPED_TRACE(command.constData());
        EXPECT_EQ(m_Pipe->post("/api/" + command, {{"id", 99999}}, 400).toMap().value("error_message").toString(),
                  QStringLiteral("unknwon id=99999"));
        // Not in the web API.
        EXPECT_EQ(m_Pipe->post("/web/" + command, {{"id", file}}, 400).toMap().value("error").toInt(), 3);
    }
    // Comes last because it changes the Space for good. The member still has the rights given
    // above, yet with an error flag set the command is expected to be refused with error 30.
    team->record().ErrorFlags = 0x1;
    EXPECT_EQ(m_Pipe->post("/api/removeLocallyFile", {{"id", file}}, 400).toMap().value("error").toInt(), 30);
}

// A change command answers only once the synchronizer has applied its whole
// group: while the group waits, and while its event is being applied, the
// asking connection hears nothing, though a later request on another
// connection has been answered meanwhile; the answer follows the finish.
TEST_F(FileChanges, ChangeCommandsAnswerOnlyOnceTheirGroupIsApplied)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), 0x7FF);
    const quint32 id = team->getSpaceID();
    const quint32 file = entry(id, QStringLiteral("/"), QStringLiteral("plan.txt"), 0);
    version(id, file);
    // The test plays the synchronizer through this manager: it takes the events and finishes them,
    // so it decides when a group counts as applied.
    const QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(id);
    struct Row
    {
        const char* command;
        QVariantMap body;
    };
    // The rows run on the same file one after the other, and each group is finished before the
    // next command is sent, so the events taken in a round belong to that round's request.
    const Row rows[] = {
        {"setTrashed", {{"fileId", file}, {"inTrash", true}}},
        {"setTrashed", {{"fileId", file}, {"inTrash", false}}},
        {"publishFile", {{"fileId", file}}},
    };
    // Makes a full request on the fixture's own connection first and polls the asking one
    // afterwards. An answer given too early would have had that time to arrive, so silence here
    // means more than a quick look would. A closed connection does not count as silence.
    const auto nothingHeardYet = [this](ApiRawClient& client) {
        // The API's thread has served a later request in the meantime.
        EXPECT_TRUE(m_Pipe->json("/api/getSpaceIds").isValid());
        client.poll();
        return client.received().isEmpty() && !client.peerClosed();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QByteArray(QByteArray(row.command) + " " + jsonSerialize(row.body)).constData());
        // A raw connection of its own, as the test must go on working while the request is
        // unanswered.
        ApiRawClient client;
        client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        const QByteArray body = jsonSerialize(row.body);
        ASSERT_TRUE(client.send("POST /api/" + QByteArray(row.command)
                                + " HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
                                + QByteArray::number(body.size()) + "\r\n\r\n" + body));
        // The command reaches the manager on another thread, so the event has to be awaited before
        // it can be taken.
        ASSERT_TRUE(qmWaitFor([&] { return manager->hasEvents(); }));
        EXPECT_TRUE(nothingHeardYet(client)) << client.received().constData();

        CEvent taken = manager->takeNextEvent();
        // This type is what the manager hands out when there is nothing to take. Finishing it
        // would not complete the group, so the test stops here.
        ASSERT_NE(taken.getEventType(), quint32(CEvent::ET_EndOfStream));
        // The second look, with the event taken but not finished: taking it must not count as
        // applying it.
        EXPECT_TRUE(nothingHeardYet(client)) << client.received().constData();
        manager->finishEvent(taken, true);
        // A command may store more than one event, and the answer waits for the whole group, so
        // the rest is finished too.
        while (manager->hasEvents()) {
            const CEvent next = manager->takeNextEvent();
            if (next.getEventType() == CEvent::ET_EndOfStream)
                break;
            manager->finishEvent(next, true);
        }
        const QList<ApiReply> replies = client.waitForReplies(1);
        // Stops before replies[0] is read from an empty list.
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies[0].status, 200) << replies[0].body.constData();
        EXPECT_TRUE(jsonParse(QString::fromUtf8(replies[0].body)).toMap().value("result").toBool())
            << replies[0].body.constData();
        // The group must be gone as well as answered, or the next row would start with leftovers.
        EXPECT_FALSE(manager->hasPendingGroups());
    }
}

// A group the synchronizer could not apply is answered as the failure it
// is, with a phrase for the user, never as a success.
TEST_F(FileChanges, AChangeWhoseGroupFailedIsAnsweredWithItsFailure)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), 0x7FF);
    const quint32 id = team->getSpaceID();
    const quint32 file = entry(id, QStringLiteral("/"), QStringLiteral("plan.txt"), 0);
    version(id, file);
    // As in the test before, the test stands in for the synchronizer, but reports each event as
    // not applied.
    const QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(id);
    const struct
    {
        const char* command;
        QVariantMap body;
    } rows[] = {
        {"setTrashed", {{"fileId", file}, {"inTrash", true}}},
        {"publishFile", {{"fileId", file}}},
    };
    // The second row also shows that a failed group does not block the next command for the same
    // file.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        ApiRawClient client;
        client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        const QByteArray body = jsonSerialize(row.body);
        ASSERT_TRUE(client.send("POST /api/" + QByteArray(row.command)
                                + " HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
                                + QByteArray::number(body.size()) + "\r\n\r\n" + body));
        ASSERT_TRUE(qmWaitFor([&] { return manager->hasEvents(); }));
        while (manager->hasEvents()) {
            const CEvent next = manager->takeNextEvent();
            if (next.getEventType() == CEvent::ET_EndOfStream)
                break;
            // The false travels with the group to the waiting request, which must turn it into an
            // error instead of reporting the mere end of the group.
            manager->finishEvent(next, false);
        }
        const QList<ApiReply> replies = client.waitForReplies(1);
        ASSERT_EQ(replies.size(), 1);
        const QVariantMap answer = jsonParse(QString::fromUtf8(replies[0].body)).toMap();
        EXPECT_EQ(replies[0].status, 500) << replies[0].body.constData();
        EXPECT_FALSE(answer.value("result").toBool()) << replies[0].body.constData();
        // The text is meant for the user, so it must not contain the bare internal name of the
        // error.
        EXPECT_FALSE(answer.value("error_message").toString().contains(QStringLiteral("ApiError")));
        // A failed group is removed like an applied one and is not kept for another try.
        EXPECT_FALSE(manager->hasPendingGroups());
    }
}

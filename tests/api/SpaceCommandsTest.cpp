// The Space read and create commands over the local socket, with Spaces
// loaded from a real database and a Space manager that creates real folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiInvitationUtil.h"
#include "ApiPipeClient.h"
#include "api/CJsonApi.h"

namespace spacecommandstest {

// Sends requests through m_Pipe and compares the JSON answers with what the Space manager and
// m_Host hold. Spaces come either from seededSpace(), which builds them directly, or from a
// createSpace request, whose calls to the server show up in m_Host.creates. A refusal carries two
// codes: the HTTP status, passed to json() or post() as the last argument, and the "error" number
// in the body. The base fixture is set up first and torn down last, so the pipe client lives
// entirely within its lifetime.
class SpaceCommands : public SpaceCreationTest
{
protected:
    void SetUp() override
    {
        SpaceCreationTest::SetUp();
        m_Pipe = std::make_unique<ApiPipeClient>();
        // A fatal failure in SetUp() makes gtest skip the test body, so the tests use m_Pipe
        // without checking it again.
        ASSERT_TRUE(m_Pipe->isStarted());
    }
    void TearDown() override
    {
        m_Pipe.reset();
        SpaceCreationTest::TearDown();
    }

    // The folder is m_Dir plus the name, so names must differ within a test. The transfer flag is
    // set on the record once the Space exists, as the seed is not given it.
    quint32 seededSpace(quint32 phase, bool transfer, const QString& name)
    {
        SpaceStateSeed seed;
        seed.phase = phase;
        seed.originalName = name;
        seed.spaceRoot = m_Dir.filePath(name);
        const QSharedPointer<CSpace> space = makeSpace(seed);
        space->record().TransferEnabled = transfer;
        return space->getSpaceID();
    }

    // Keeps order and duplicates, so comparing the result also checks the order of the answer.
    // Without a member it reads plain numbers, as in [3, 5]; with "id" it reads objects, as in
    // [{"id": 3}, {"id": 5}]. An entry without the member turns into 0 and spoils the comparison
    // instead of vanishing, and an answer that is no list gives an empty result.
    static QList<quint32> idsOf(const QVariant& list, const char* member = nullptr)
    {
        QList<quint32> ids;
        for (const QVariant& item : list.toList())
            ids << (member ? item.toMap().value(member).toUInt() : item.toUInt());
        return ids;
    }

    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace spacecommandstest

using namespace spacecommandstest;

TEST_F(SpaceCommands, ListsOfSpacesAndInvitations)
{
    // The four Spaces vary phase and transfer flag: two differ only in the flag, the third has the
    // import phase, which still counts as active, and the fourth has a phase that does not.
    const quint32 active = seededSpace(CSpace::P_ACTIVE, true, QStringLiteral("Active"));
    const quint32 paused = seededSpace(CSpace::P_ACTIVE, false, QStringLiteral("Paused"));
    const quint32 importing = seededSpace(CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS, true, QStringLiteral("Import"));
    const quint32 joining = seededSpace(CSpace::P_JOINING, true, QStringLiteral("Joining"));
    // Has to stay in scope for the whole test, because an invitation that is destroyed drops out
    // of the listings.
    const QmReceivedInvitation invitation(QStringLiteral("Offered"), QStringLiteral("Carol C"),
                                          QStringLiteral("1650000000000"));
    ASSERT_TRUE(invitation.parsed());

    QList<quint32> spaces = spaceManager()->getSpaceIDs();
    // Four, not five: the manager does not count the invitation, so appending its id below adds no
    // duplicate.
    ASSERT_EQ(spaces.size(), 4);
    // The manager's own order is expected, with the invitation after all Spaces; first() and
    // last() below rely on this.
    const QList<quint32> expected = spaces + QList<quint32> {invitation.apiID()};
    for (const QByteArray& root : {QByteArray("/api/"), QByteArray("/web/")}) {
        SCOPED_TRACE(root.constData());
        EXPECT_EQ(idsOf(m_Pipe->json(root + "getSpaceIds")), expected);
        const QVariantList objects = m_Pipe->json(root + "getSpaces").toList();
        EXPECT_EQ(idsOf(objects, "id"), expected);
        EXPECT_EQ(objects.last().toMap().value("icon").toString(), QStringLiteral("invited"));
        // The comparison on the right is the expected value: the folder must be present under
        // /api/ and absent under /web/.
        EXPECT_EQ(objects.first().toMap().contains("spaceRoot"), root == "/api/");
    }

    // Only active Spaces that transfer, with their folders.
    const QVariantList list = m_Pipe->json("/api/getSpaceList").toList();
    // The paused Space drops out by its flag and the joining one by its phase. The exact list pins
    // the order as well.
    EXPECT_EQ(idsOf(list, "id"), (QList<quint32> {active, importing}));
    EXPECT_EQ(list.value(0).toMap().value("spaceRoot").toString(), m_Dir.filePath(QStringLiteral("Active")));
    EXPECT_FALSE(idsOf(list, "id").contains(paused));
    EXPECT_FALSE(idsOf(list, "id").contains(joining));
    // Not in the web API.
    EXPECT_EQ(m_Pipe->json("/web/getSpaceList", 400).toMap().value("error").toInt(), 3);

    // One by id, in both forms; unknown ones give error objects.
    EXPECT_EQ(m_Pipe->json("/api/getSpace?id=" + QByteArray::number(active)).toMap().value("name").toString(),
              QStringLiteral("Active"));
    // Invitations share the id range of Spaces here, so getSpace finds one by its apiID().
    EXPECT_EQ(m_Pipe->json("/web/getSpace?id=" + QByteArray::number(invitation.apiID())).toMap().value("name").toString(),
              QStringLiteral("Offered"));
    // An id of 0 is treated like no id at all: both give 400, whereas a usable id that nobody has
    // gives 404 below.
    for (const QByteArray& target : {QByteArray("/api/getSpace"), QByteArray("/api/getSpace?id=0")}) {
        const QVariantMap error = m_Pipe->json(target, 400).toMap();
        EXPECT_EQ(error.value("error_message").toString(), QStringLiteral("missing Space id"));
    }
    EXPECT_EQ(m_Pipe->json("/api/getSpace?id=999999", 404).toMap().value("error").toInt(), 40);
}

TEST_F(SpaceCommands, ASpaceGoneSinceTheListingIsLeftOut)
{
    const quint32 kept = seededSpace(CSpace::P_ACTIVE, true, QStringLiteral("Kept"));
    const quint32 gone = seededSpace(CSpace::P_ACTIVE, true, QStringLiteral("Gone"));
    // An invitation answered before the listing is not listed either.
    {
        // The inner block ends the invitation before the listing; parsed() proves that it was a
        // real one until then.
        const QmReceivedInvitation answered(QStringLiteral("Answered"), QStringLiteral("Carol C"),
                                            QStringLiteral("1650000000000"));
        ASSERT_TRUE(answered.parsed());
    }
    spaceManager()->forgetSpace(gone);
    for (const QByteArray& target : {QByteArray("/api/getSpaces"), QByteArray("/api/getSpaceList")}) {
        SCOPED_TRACE(target.constData());
        // A Space that has gone must not turn the whole listing into an error: the status stays
        // 200 and the other Space is still there.
        const QVariantList list = m_Pipe->json(target, 200).toList();
        EXPECT_EQ(idsOf(list, "id"), QList<quint32> {kept});
    }
}

TEST_F(SpaceCommands, CreateSpaceMakesTheSpaceAndItsFolder)
{
    const QString parent = m_Dir.filePath(QStringLiteral("parent"));
    // The parent exists beforehand, so the folder to look for afterwards is just parent/Team.
    ASSERT_TRUE(QDir().mkpath(parent));

    QVariantMap answer = m_Pipe->post("/api/createSpace", {{"spaceName", "Team"}, {"spacePath", parent}}).toMap();
    EXPECT_TRUE(answer.value("result").toBool());
    const quint32 id = answer.value("spaceId").toUInt();
    // 0 is the id that failed answers carry, so going on with it would make no sense.
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(QFileInfo(parent + QStringLiteral("/Team")).isDir());
    // Exactly one call reached the server, with the bare name and not the path.
    EXPECT_EQ(m_Host.creates, QStringList {"Team"});

    answer = m_Pipe->post("/api/createSpace", {{"spaceName", "Bare"}, {"spacePath", parent},
                                              {"disableFileSystem", true}}).toMap();
    EXPECT_TRUE(answer.value("result").toBool());
    EXPECT_NE(answer.value("spaceId").toUInt(), 0u);

    // The server refuses: the creator's text, and "spaceId" beside the error.
    m_Host.createResult = IHostSpaceTransfer::unreachable();
    answer = m_Pipe->post("/api/createSpace", {{"spaceName", "Later"}, {"spacePath", parent}}, 400).toMap();
    EXPECT_EQ(answer.value("error").toInt(), 3);
    // Just the beginning is compared, which leaves room for details after it.
    EXPECT_TRUE(answer.value("error_message").toString().startsWith(QStringLiteral("Failed to create Space on server")));
    // Checked apart from the value, since toUInt() gives 0 for a missing key too.
    EXPECT_TRUE(answer.contains("spaceId"));
    EXPECT_EQ(answer.value("spaceId").toUInt(), 0u);
}

TEST_F(SpaceCommands, CreateSpaceRefusesFoldersOutsideWhatAClientMayName)
{
    const QString data = settings()->getDataPath().toString();
    const QString home = QDir::homePath();
    struct Row
    {
        const char* name;
        QString spaceName;
        QString spacePath;
    };
    // The folder judged is spacePath plus spaceName, so several rows split a forbidden folder into
    // parent and last part. With data in /a/b/data, "the data directory" sends /a/b and "data",
    // while "holding the data directory" sends /a and "b", which makes /a/b. In the control
    // character row the escape ends before the "n", as that is no hex digit.
    const Row rows[] = {
        {"the root", QStringLiteral("Evil"), QStringLiteral("/")},
        {"home itself", QFileInfo(home).fileName(), QFileInfo(home).path()},
        {"the data directory", QFileInfo(data).fileName(), QFileInfo(data).path()},
        {"inside the data directory", QStringLiteral("Inside"), data},
        {"holding the data directory", QFileInfo(QFileInfo(data).path()).fileName(),
         QFileInfo(QFileInfo(data).path()).path()},
        {"a relative folder", QStringLiteral("Rel"), QStringLiteral("relative/folder")},
        {"a climbing folder", QStringLiteral("Up"), m_Dir.filePath(QStringLiteral("a/../..")) },
        {"a name that climbs", QStringLiteral(".."), m_Dir.path()},
        {"a name with a separator", QStringLiteral("a/b"), m_Dir.path()},
        {"a control character", QStringLiteral("bad\x01name"), m_Dir.path()},
        // Only where the user keeps files, never in the system's folders,
        // whoever may write there.
        {"a system folder", QStringLiteral("Evil"), QStringLiteral("/etc")},
        {"below a system folder", QStringLiteral("Evil"), QStringLiteral("/usr/share")},
        {"a scratch folder of the system", QStringLiteral("Evil"), QStringLiteral("/var/tmp")},
        {"a link to a system folder", QStringLiteral("Evil"), m_Dir.filePath(QStringLiteral("etc-link"))},
        {"the top of the file system", QStringLiteral("Evil"), QStringLiteral("/new-top-folder")},
    };
    // Made before the loop, as the link row would otherwise name a folder that does not exist and
    // prove nothing about links.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), m_Dir.filePath(QStringLiteral("etc-link"))));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QVariantMap answer
            = m_Pipe->post("/api/createSpace", {{"spaceName", row.spaceName}, {"spacePath", row.spacePath}}, 400)
                  .toMap();
        EXPECT_EQ(answer.value("error").toInt(), 3);
        EXPECT_EQ(answer.value("spaceId").toUInt(), 0u);
    }
    // Looked at after all rows: a refusal must come before the server is asked, not be undone
    // afterwards.
    EXPECT_TRUE(m_Host.creates.isEmpty());
    EXPECT_TRUE(spaceManager()->getSpaceIDs().isEmpty());

    // GET is refused before anything is created; so is creation while no
    // server kind allows it.
    const QByteArray query = "/api/createSpace?spaceName=Team&spacePath=" + m_Dir.path().toUtf8();
    EXPECT_EQ(m_Pipe->json(query, 405).toMap().value("error").toInt(), 2);
    // All four are switched off together, since one that stays on could still allow the creation.
    for (int id : {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                   ESetting::EnableImportServer})
        settings()->setSetting(id, QStringLiteral("false"));
    const QVariantMap disabled
        = m_Pipe->post("/api/createSpace", {{"spaceName", "Team"}, {"spacePath", m_Dir.path()}}, 400).toMap();
    // The path refusals above give 400 as well, so the text is what shows that the switches were
    // the reason.
    EXPECT_EQ(disabled.value("error_message").toString(), QStringLiteral("create Space disabled"));
    EXPECT_TRUE(disabled.contains("spaceId"));
    EXPECT_EQ(disabled.value("spaceId").toUInt(), 0u);
    EXPECT_TRUE(m_Host.creates.isEmpty());
}

// The Space administration commands over the local socket: settings of a
// loaded Space, the refusals of deleting, joining and creating, and Space
// creation in the Spaces folder from the web form.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiPipeClient.h"
#include "api/CApiInvitations.h"

namespace spaceadmincommandstest {

class SpaceAdmin : public SpaceCreationTest
{
protected:
    void SetUp() override
    {
        SpaceCreationTest::SetUp();
        CApiInvitations::setInstance(&m_NoInvitations);
        m_Pipe = std::make_unique<ApiPipeClient>();
        ASSERT_TRUE(m_Pipe->isStarted());
    }
    void TearDown() override
    {
        m_Pipe.reset();
        CApiInvitations::setInstance(nullptr);
        SpaceCreationTest::TearDown();
    }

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

    class NoInvitations : public CApiInvitations
    {
    public:
        QList<quint32> invitationIDs() const override { return {}; }
    } m_NoInvitations;
    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace spaceadmincommandstest

using namespace spaceadmincommandstest;

TEST_F(SpaceAdmin, SpaceSettingsByKey)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), 0x7FF);
    const quint32 id = team->getSpaceID();
    struct Row
    {
        QString key;
        QString value;
        int status;
        QString message;
    };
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
    EXPECT_EQ(team->getScanInterval(), 60000);
    EXPECT_EQ(team->getScanMode(), 1);
    m_Pipe->post("/api/setSpaceSetting", {{"id", id}, {"key", "scanInterval"}, {"value", "0"}});
    EXPECT_EQ(team->getScanMode(), 0);

    EXPECT_EQ(m_Pipe->post("/api/setSpaceSetting", {{"id", 0x80000002u}, {"key", "scanInterval"}, {"value", "0"}}, 404)
                  .toMap()
                  .value("error_message")
                  .toString(),
              QStringLiteral("unsupported Space id"));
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
        EXPECT_EQ(m_Pipe->post("/api/deleteSpace", {{"id", id}, {"delOnServer", true}}, 400).toMap().value("error").toInt(),
                  30);
        EXPECT_EQ(m_Pipe->post("/web/deleteSpace", {{"id", id}, {"delOnServer", true}}, 400).toMap().value("error").toInt(),
                  30);
    }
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
    for (const QString& path : QStringList {QStringLiteral("/"), QDir::homePath(), data,
                                            data + QStringLiteral("/inside"), QFileInfo(data).path(),
                                            m_Dir.filePath(QStringLiteral("a/../../b")),
                                            m_Dir.filePath(QStringLiteral("b\x01"))}) {
        SCOPED_TRACE(path.toStdString());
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
    EXPECT_FALSE(again.value("error_message").toString().contains(QStringLiteral("ApiError")));
    EXPECT_EQ(library->getSpaceRoot().toString(), m_Dir.filePath(QStringLiteral("Library")));
    EXPECT_EQ(spaceManager()->getSpace(library->getSpaceID())->getPhase(), quint32(CSpace::P_ACTIVE));
}

TEST_F(SpaceAdmin, WebCreationMakesTheSpaceInTheSpacesFolder)
{
    for (const QString& name : QStringList {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                            QStringLiteral("x\x02")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(m_Pipe->post("/web/createSpace", {{"spaceName", name}}, 400).toMap().value("error").toInt(), 3);
    }
    EXPECT_TRUE(m_Host.creates.isEmpty());

    const QVariantMap created = m_Pipe->post("/web/createSpace", {{"spaceName", "Web"}}).toMap();
    EXPECT_TRUE(created.value("result").toBool());
    const quint32 id = created.value("spaceId").toUInt();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(created.value("space").toMap().value("id").toUInt(), id);
    EXPECT_EQ(m_Host.creates, QStringList {QStringLiteral("Web")});

    for (int setting : {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                        ESetting::EnableImportServer})
        settings()->setSetting(setting, QStringLiteral("false"));
    EXPECT_EQ(m_Pipe->post("/web/createSpace", {{"spaceName", "Other"}}, 400).toMap().value("error_message").toString(),
              QStringLiteral("create Space disabled"));
}

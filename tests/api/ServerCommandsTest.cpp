// The server commands over the local socket, with the servers of a real
// database loaded by the Space manager.
#include <gtest/gtest.h>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiPipeClient.h"

namespace servercommandstest {

class ServerCommands : public SpaceCreationTest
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
        m_Pipe.reset();
        SpaceCreationTest::TearDown();
    }

    QList<quint32> serverIds(const QByteArray& root)
    {
        QList<quint32> ids;
        for (const QVariant& id : m_Pipe->json(root + "getServerIds").toList())
            ids << id.toUInt();
        return ids;
    }

    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace servercommandstest

using namespace servercommandstest;

TEST_F(ServerCommands, ListReadAndAddServers)
{
    for (const QByteArray& root : {QByteArray("/api/"), QByteArray("/web/")})
        EXPECT_EQ(serverIds(root), QList<quint32> {m_ServerID});

    // Unknown types are refused, in any other letter case too.
    struct Row
    {
        QString type;
        int error;
    };
    for (const Row& row : {Row {QStringLiteral("webdav"), 21}, Row {QStringLiteral("kxps"), 21},
                           Row {QString(), 21}}) {
        SCOPED_TRACE(row.type.toStdString());
        const QVariantMap reply = m_Pipe->post("/api/addServer", {{"url", "https://dav.example/store"},
                                                                  {"name", "Store"}, {"type", row.type}},
                                               400).toMap();
        EXPECT_EQ(reply.value("error").toInt(), row.error);
        EXPECT_EQ(reply.value("error_message").toString(), QStringLiteral("unknown type"));
    }
    EXPECT_EQ(m_Pipe->json("/api/addServer?url=x&type=WebDAV", 405).toMap().value("error").toInt(), 2);
    // Not in the web API.
    EXPECT_EQ(m_Pipe->post("/web/addServer", {{"type", "WebDAV"}}, 400).toMap().value("error").toInt(), 3);

    const QVariantMap added = m_Pipe->post("/api/addServer", {{"url", "https://dav.example/store/"},
                                                              {"name", "Store"},
                                                              {"username", "carol"},
                                                              {"password", "p@ss:word"},
                                                              {"type", "WebDAV"}})
                                  .toMap();
    ASSERT_TRUE(added.value("result").toBool()) << jsonSerialize(added).constData();
    const quint32 id = added.value("id").toUInt();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(serverIds("/api/"), (QList<quint32> {m_ServerID, id}));

    // Listed whatever the settings allow.
    for (int setting : {ESetting::EnableWebdav, ESetting::EnableKxps, ESetting::EnableEnterpriseServer})
        settings()->setSetting(setting, QStringLiteral("false"));
    EXPECT_EQ(serverIds("/web/"), (QList<quint32> {m_ServerID, id}));

    const ApiReply server = m_Pipe->ask("GET", "/api/getServer?id=" + QByteArray::number(id));
    EXPECT_EQ(server.status, 200);
    EXPECT_EQ(jsonParse(QString::fromUtf8(server.body)).toMap().value("name").toString(), QStringLiteral("Store"));
    // The credentials stay inside the client.
    EXPECT_FALSE(server.body.contains("p@ss")) << server.body.constData();
    EXPECT_EQ(m_Pipe->json("/api/getServer", 400).toMap().value("error_message").toString(),
              QStringLiteral("unknwon id=0"));
}

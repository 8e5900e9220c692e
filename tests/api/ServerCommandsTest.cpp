// The server commands over the local socket, with the servers of a real
// database loaded by the Space manager.
#include <gtest/gtest.h>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiPipeClient.h"
#include "QmLogCapture.h"
#include "core/CServer.h"
#include "core/CSpaceManager.h"
#include "misc/CTransferUrl.h"

namespace servercommandstest {

// Drives the server commands of the HTTP API through a local pipe and checks their effect on the
// servers a Space manager holds. The base fixture supplies the manager with one server,
// m_ServerID, and the pipe client is started on top of it and dropped before it. Requests are
// answered as JSON; the second test also fetches the stored CServer to compare the reply with what
// was kept. A server added in a test follows the seeded one in the id list.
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

    // The root needs its slash at both ends, since the command name is appended straight to it.
    // Ids keep the order of the reply, so comparing lists checks the order too.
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
    // The url and name are the same in each row, so the type alone decides. An empty type counts
    // as unknown; no default stands in for it.
    for (const Row& row : {Row {QStringLiteral("webdav"), 21}, Row {QStringLiteral("kxps"), 21},
                           Row {QString(), 21}}) {
        SCOPED_TRACE(row.type.toStdString());
        const QVariantMap reply = m_Pipe->post("/api/addServer", {{"url", "https://dav.example/store"},
                                                                  {"name", "Store"}, {"type", row.type}},
                                               400).toMap();
        EXPECT_EQ(reply.value("error").toInt(), row.error);
        EXPECT_EQ(reply.value("error_message").toString(), QStringLiteral("unknown type"));
    }
    // The type is valid here, so what is refused is the method: arguments in a query do not add a
    // server.
    EXPECT_EQ(m_Pipe->json("/api/addServer?url=x&type=WebDAV", 405).toMap().value("error").toInt(), 2);
    // Not in the web API.
    EXPECT_EQ(m_Pipe->post("/web/addServer", {{"type", "WebDAV"}}, 400).toMap().value("error").toInt(), 3);

    // The password holds @ and :, which separate the parts of a URL's user info, so it also tests
    // that they survive as plain data.
    const QVariantMap added = m_Pipe->post("/api/addServer", {{"url", "https://dav.example/store/"},
                                                              {"name", "Store"},
                                                              {"username", "carol"},
                                                              {"password", "p@ss:word"},
                                                              {"type", "WebDAV"}})
                                  .toMap();
    ASSERT_TRUE(added.value("result").toBool()) << jsonSerialize(added).constData();
    const quint32 id = added.value("id").toUInt();
    // A missing id would read as 0 as well, so this covers both cases before the id is used.
    ASSERT_NE(id, 0u);
    // The extra parentheses keep the comma of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(serverIds("/api/"), (QList<quint32> {m_ServerID, id}));

    // Listed whatever the settings allow.
    for (int setting : {ESetting::EnableWebdav, ESetting::EnableKxps, ESetting::EnableEnterpriseServer})
        settings()->setSetting(setting, QStringLiteral("false"));
    EXPECT_EQ(serverIds("/web/"), (QList<quint32> {m_ServerID, id}));

    // The raw reply is needed here, because the password is searched for in the whole body and not
    // just in known fields.
    const ApiReply server = m_Pipe->ask("GET", "/api/getServer?id=" + QByteArray::number(id));
    EXPECT_EQ(server.status, 200);
    EXPECT_EQ(jsonParse(QString::fromUtf8(server.body)).toMap().value("name").toString(), QStringLiteral("Store"));
    // The credentials stay inside the client.
    EXPECT_FALSE(server.body.contains("p@ss")) << server.body.constData();
    EXPECT_EQ(m_Pipe->json("/api/getServer", 400).toMap().value("error_message").toString(),
              QStringLiteral("unknwon id=0"));
}

// The type names the protocol whatever the address's scheme, and every added
// server gives its Spaces a usable log page size; a server that cannot be
// added says why.
TEST_F(ServerCommands, AddedServersTakeTheirTypeAndAPageSize)
{
    struct Row
    {
        const char* url;
        const char* type;
        int urlType;
        const char* sentScheme;
    };
    const Row rows[] = {
        {"http://127.0.0.1:8080/dav/", "WebDAV", CTransferUrl::eDAV, "http"},
        {"https://dav.example/store/", "WebDAV", CTransferUrl::eDAV, "https"},
        {"dav://127.0.0.1:8081/dav/", "WebDAV", CTransferUrl::eDAV, "http"},
        {"https://cloud.example/", "KXPS", CTransferUrl::eKXP, "https"},
        {"http://127.0.0.1:8082/", "KXPS", CTransferUrl::eKXP, "http"},
    };
    int serial = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.url);
        const QString name = QStringLiteral("Added %1").arg(++serial);
        const QVariantMap added = m_Pipe->post("/api/addServer", {{"url", row.url}, {"name", name},
                                                                  {"username", "carol"}, {"password", "secret"},
                                                                  {"type", row.type}})
                                      .toMap();
        ASSERT_TRUE(added.value("result").toBool()) << jsonSerialize(added).constData();
        const quint32 id = added.value("id").toUInt();
        ASSERT_NE(id, 0u);
        EXPECT_EQ(m_Pipe->json("/api/getServer?id=" + QByteArray::number(id)).toMap().value("type").toString(),
                  QLatin1String(row.type));
        // The server is handed out locked. The values are copied and unlock() is called before
        // they are checked, so nothing after it can leave the lock held.
        QSharedPointer<CServer> server = spaceManager()->getServer(id, __FILE__, __LINE__);
        ASSERT_TRUE(server);
        const CTransferUrl url = server->getServerURL();
        const quint32 pageSize = server->getLogPageSize();
        server->unlock();
        EXPECT_EQ(url.getType(), row.urlType);
        EXPECT_EQ(url.getUrl().scheme(), QLatin1String(row.sentScheme));
        EXPECT_EQ(pageSize, 2000u);
    }

    // Nothing to store: no server, and a phrase for the user.
    QVariantMap refused;
    {
        QmLogCapture quiet;
        // The type is valid and the url empty. The failure is told by "result" in the reply, under
        // the same HTTP status as a success.
        refused = m_Pipe->post("/api/addServer", {{"url", ""}, {"name", "Nowhere"}, {"type", "WebDAV"}}).toMap();
    }
    EXPECT_FALSE(refused.value("result").toBool());
    EXPECT_FALSE(refused.contains("id"));
    EXPECT_FALSE(refused.value("error_message").toString().isEmpty()) << jsonSerialize(refused).constData();
}

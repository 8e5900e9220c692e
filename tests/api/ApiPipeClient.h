#pragma once

// The API on its local socket in a runtime folder of its own, with the
// requests a local program sends: no session, JSON answers.

#include <memory>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ApiTestUtil.h"
#include "CJson.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/QHttpConnection.h"
#include "system/CShellExtensionFiles.h"

class ApiPipeClient
{
public:
    // A given API object (the API's own without one) is taken over.
    explicit ApiPipeClient(CHttpApi* api = nullptr)
        : m_HadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        , m_OldRuntime(qgetenv("XDG_RUNTIME_DIR"))
    {
        if (m_Runtime.isValid() && ::chmod(QFile::encodeName(m_Runtime.path()).constData(), 0755) == 0) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Runtime.path()));
            m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("ApiPipe"), api);
            m_Started = m_Api->start([](CHttpApi& a) { return a.startPipe(); });
        } else {
            delete api;
        }
    }
    ~ApiPipeClient()
    {
        m_Api.reset();
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    ApiPipeClient(const ApiPipeClient&) = delete;
    ApiPipeClient& operator=(const ApiPipeClient&) = delete;

    bool isStarted() const { return m_Started; }

    // One request; the answer.
    ApiReply ask(const QByteArray& method, const QByteArray& target, const QByteArray& body = QByteArray())
    {
        ApiRawClient client;
        client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        QByteArray text = method + " " + target + " HTTP/1.1\r\n";
        if (method == "POST")
            text += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        EXPECT_TRUE(client.send(text + "\r\n" + body));
        const QList<ApiReply> replies = client.waitForReplies(1);
        EXPECT_EQ(replies.size(), 1) << target.constData();
        return replies.value(0);
    }
    // The JSON answer of a GET, or of a POST with a JSON object, checked for
    // its status.
    QVariant json(const QByteArray& target, int status = 200)
    {
        return checked(ask("GET", target), target, status);
    }
    QVariant post(const QByteArray& target, const QVariantMap& body, int status = 200)
    {
        return checked(ask("POST", target, jsonSerialize(body)), target, status);
    }

private:
    static QVariant checked(const ApiReply& reply, const QByteArray& target, int status)
    {
        EXPECT_EQ(reply.status, status) << target.constData() << " " << reply.body.constData();
        return jsonParse(QString::fromUtf8(reply.body));
    }

    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qm-pipe-XXXXXX")};
    bool m_HadRuntime = false;
    QByteArray m_OldRuntime;
    std::unique_ptr<CHttpApiThread> m_Api;
    bool m_Started = false;
};

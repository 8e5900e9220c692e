#pragma once

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmRegistrationUrls.h"
#include "QmScriptedHttpServer.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "app/CSendLogFiles.h"

// A support service that takes the form at its upload address, one log in
// the log folder and a signed-in user: what a support request needs before
// it is sent, whether from the request itself or from the settings' page.
class QmSupportFormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Server.start());
        m_Server.script(QStringLiteral("/support/form"), QmScriptedHttpServer::reply(200, "thanks"));
        m_Urls.logUpload = CTransferUrl(m_Server.baseUrl() + QStringLiteral("/support/form"));
        m_Logs = settings()->resolve(QStringLiteral("@data_path/logs/"));
        m_SendFolder = settings()->resolve(QStringLiteral("@data_path/logsForSend/"));
        ASSERT_TRUE(QDir().mkpath(m_Logs));
        ASSERT_TRUE(qmWriteFile(m_Logs + QStringLiteral("/sample.log"), QByteArrayLiteral("a line of the log\n")));
        regServer()->setUserName(QStringLiteral("alice"));
    }
    void TearDown() override
    {
        QFile::remove(m_Logs + QStringLiteral("/sample.log"));
        QFile::remove(m_Logs + QStringLiteral("/info.txt"));
        // A test may have put a file where the folder for sending goes.
        QFile::remove(QDir::cleanPath(m_SendFolder));
        QDir(m_SendFolder).removeRecursively();
        regServer()->setUserName(QString());
    }

    // Waits for the request to end in S_Sent or S_Aborted.
    static bool waitForEnd(const CSendLogFiles& request)
    {
        return qmWaitFor([&] {
            return request.state() == CSendLogFiles::S_Sent || request.state() == CSendLogFiles::S_Aborted;
        });
    }

    QmScriptedHttpServer m_Server;
    QmRegistrationUrls m_Urls;
    QString m_Logs;
    QString m_SendFolder;
};

#pragma once

// The account storage's tests run on a home folder of their own: the settings
// file (with the user's profile beside the settings), the data folder with
// the picture folder, and optionally the database and a DISTRIBUTOR file.

#include <memory>

#include <QDataStream>
#include <QFile>

#include "../IniFile/IniTestSupport.h"
#include "../kernel/SettingsTestSupport.h"
#include "IniFile/CDistributorFile.h"
#include "QmTestDatabase.h"
#include "RegServerCom/CAccountTasks.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CScriptedRegServerCommands.h"
#include "cryptography/CStaticMasterCrypter.h"

// A client whose registration server has forgotten the device already, so
// that giving the registration up needs no server conversation.
class RegServerForgotten : public CRegServer
{
protected:
    bool removeRegistration() override { return true; }
};

class AccountTest : public SettingsTestBase
{
protected:
    void SetUp() override
    {
        SettingsTestBase::SetUp();
        load({});
        CAccountTasks::instance()->reset();
    }

    void TearDown() override
    {
        // The program's own commands again, so that a later test in this
        // process talks to its servers.
        IRegServerCommands::setOverride(nullptr);
        CAccountTasks::instance()->reset();
        SettingsTestBase::TearDown();
    }

    // A DISTRIBUTOR file naming the registration server and its URLs.
    void useDistributor(const QByteArray& lines)
    {
        m_SigningKey = std::make_unique<IniTestSigningKey>(m_Dir->path());
        const QString folder = m_Dir->filePath(QStringLiteral("resources"));
        ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/DISTRIBUTOR"), m_SigningKey->sign("code=acme\r\n" + lines)));
        settings()->setDistributorSource(std::make_unique<CDistributorFile>(CPath(folder), false));
        load({});
    }

    // Answers the registration-server commands from a script.
    CScriptedRegServerCommands& script()
    {
        if (!m_Script) {
            m_Script = std::make_unique<CScriptedRegServerCommands>();
            IRegServerCommands::setOverride(m_Script.get());
        }
        return *m_Script;
    }

    // A file in the form of the registration file of older installations.
    static bool writeDataStreamFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QDataStream stream(&file);
        stream << bytes;
        return stream.status() == QDataStream::Ok;
    }

    static QByteArray decrypt(const QByteArray& bytes)
    {
        QByteArray plain;
        CStaticMasterCrypter().decrypt(bytes, plain);
        return plain;
    }
    static QByteArray encrypt(const QByteArray& plain)
    {
        QByteArray bytes;
        CStaticMasterCrypter().encrypt(plain, bytes);
        return bytes;
    }

    std::unique_ptr<IniTestSigningKey> m_SigningKey;
    std::unique_ptr<CScriptedRegServerCommands> m_Script;
};

// With the program's database in the test's own folder.
class AccountDatabaseTest : public AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        m_Database = std::make_unique<QmTestDatabase>(QmTestDatabase::eFullSchema);
        ASSERT_TRUE(m_Database->isCreated());
    }
    void TearDown() override
    {
        m_Database.reset();
        AccountTest::TearDown();
    }

    std::unique_ptr<QmTestDatabase> m_Database;
};

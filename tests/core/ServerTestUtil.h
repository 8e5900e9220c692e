#pragma once

// Server rows of the current login in a real database, built on the Space
// fixture (database with schema, login "alice", registration 7). The server
// registry is emptied before and after each case.

#include <QDateTime>

#include "CSettings.h"
#include "SpaceStateTestUtil.h"
#include "core/CServer.h"
#include "core/CServerChangeJobs.h"
#include "core/CSpaceManager.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CStaticMasterCrypter.h"
#include "misc/CTransferUrl.h"

struct ServerSeed
{
    QString name = QStringLiteral("Depot");
    QByteArray globalID = "depot-1";
    QString owner = QStringLiteral("alice");
    QByteArray url = "kx2://carol:s3cret@depot.example:8443/repo";
    QDateTime created = QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC);
    quint32 repositoryID = 0;
    QString contract;
    QString publicKeyID;
    quint32 flags = 0;
    quint32 logPageSize = 0;
    quint32 registrationID = 7;
};

class ServerTest : public SpaceStateTest
{
protected:
    void SetUp() override
    {
        SpaceStateTest::SetUp();
        spaceManager()->loadServers();
        CServerChangeJobs::take();
    }

    void TearDown() override
    {
        CServerChangeJobs::take();
        for (int id : {ESetting::DefaultServer, ESetting::EnableEnterpriseServer, ESetting::EnableKxps,
                 ESetting::EnableWebdav, ESetting::EnableImportServer})
            settings()->resetSetting(id);
        SpaceStateTest::TearDown();
        // No login now: the registry empties.
        spaceManager()->loadServers();
    }

    // Inserts the tbl_server row; its URL is encrypted for the login's user.
    static quint32 insertServerRow(const ServerSeed& seed)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertServer(&id, seed.registrationID, seed.name, seed.globalID, seed.owner,
            encryptFor(userName(), seed.url), seed.created, seed.repositoryID, seed.contract, seed.publicKeyID,
            seed.flags, seed.logPageSize));
        return id;
    }

    // The current row of a server, positioned; invalid when there is none.
    static CDBQuery serverRow(quint32 id)
    {
        CDBQuery row = CDBAPI().getServer(id);
        if (!row.next())
            return CDBQuery();
        return row;
    }

    static int serverRowCount()
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_server"));
        EXPECT_TRUE(query.execute());
        return query.next() ? query.value(0).toInt() : -1;
    }

    // A record loaded from a fresh row, as the registry loads it.
    static std::unique_ptr<CServer> loadedServer(const ServerSeed& seed)
    {
        const quint32 id = insertServerRow(seed);
        CDBQuery row = serverRow(id);
        auto server = std::make_unique<CServer>(id);
        EXPECT_TRUE(server->setServerDetails(row));
        return server;
    }

    // An access document with the given text elements, encrypted as a file is.
    static QByteArray accessData(
        const QList<QPair<QString, QString>>& elements, IEncryption& crypter, const QString& type = QString())
    {
        CEncryptedXMLWriter writer;
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("document"));
        if (!type.isEmpty())
            writer.writeAttribute(QStringLiteral("type"), type);
        for (const auto& element : elements)
            writer.writeTextElement(element.first, element.second);
        writer.writeEndElement();
        writer.writeEndDocument();
        QByteArray out;
        EXPECT_TRUE(writer.writeEncrypted(&out, &crypter));
        return out;
    }
};

#pragma once

// A Space with a real root folder and database (SyncTest), a version cache,
// an offline archive and a backup folder of its own, and helpers that make
// file rows whose versions are really in the version cache.

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>

#include "SyncTestUtil.h"
#include "CSettings.h"
#include "db/CDBVersionFlag.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/COfflineArchiveManager.h"
#include "transfer/CTransferManager.h"

namespace localops {
constexpr int kDataPathSetting = 1;
inline QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}
} // namespace localops

// A second program that keeps a file open for writing (or, with the
// redirection "<", for reading) until it is stopped.
class LocalOpsWriterProcess
{
public:
    explicit LocalOpsWriterProcess(const QString& path, const char* redirection = ">>")
    {
        m_Process.setProgram(QStringLiteral("sh"));
        m_Process.setArguments({QStringLiteral("-c"),
                                QStringLiteral("exec 3%1\"$1\"; echo ready; exec sleep 60").arg(QLatin1String(redirection)),
                                QStringLiteral("sh"), path});
        m_Process.start();
        m_Ready = m_Process.waitForStarted(kQmWaitTimeoutMs) && m_Process.waitForReadyRead(kQmWaitTimeoutMs)
            && m_Process.readAll().contains("ready");
    }
    ~LocalOpsWriterProcess()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.kill();
            m_Process.waitForFinished(kQmWaitTimeoutMs);
        }
    }
    bool ready() const { return m_Ready; }

private:
    QProcess m_Process;
    bool m_Ready = false;
};

class LocalOpsTest : public SyncTest
{
public:
    // The rights of this device's member in the Space.
    void setLocalRights(quint32 rights)
    {
        CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_user SET UserRights = ? WHERE ID = ?"));
        query.bind(0, rights);
        query.bind(1, m_Space->getLocalUser());
        ASSERT_TRUE(query.execute());
        ASSERT_TRUE(m_Space->loadMembers());
        ASSERT_EQ(quint32(m_Space->getLocalUserRights()), rights);
    }

    void SetUp() override
    {
        SyncTest::SetUp();
        ASSERT_TRUE(settings()->setSetting(localops::kDataPathSetting, m_Data.path()));
        archiveManager()->setPaths(CPath(m_Data.filePath(QStringLiteral("versionCache"))),
                                   CPath(m_Data.filePath(QStringLiteral("restored"))));
        COfflineArchiveManager::instance()->reloadPath();
        m_Space->record().GlobalID = QByteArray("SPACE") + QByteArray::number(spaceID()).rightJustified(27, '0');
        m_Space->record().BackupSpaceRoot = CPath(m_Data.filePath(QStringLiteral("backup")));
        ASSERT_TRUE(archiveManager()->loadPackageTotals(true));
        archiveManager()->forgetVersionCache(spaceID());
        CTransferManager::instance()->clearDownloads();
        CTransferManager::instance()->setRefuseDownloads(false);
    }

    void TearDown() override
    {
        archiveManager()->forgetVersionCache(spaceID());
        CTransferManager::instance()->clearDownloads();
        settings()->resetSetting(localops::kDataPathSetting);
        archiveManager()->reloadPaths();
        COfflineArchiveManager::instance()->reloadPath();
        SyncTest::TearDown();
    }

    // A file row at path/name with one version of the content (not yet in
    // the version cache); the file is written into the Space folder when
    // inFolder is set (and then counts as present).
    CDBFile makeFile(const QString& path, const QString& name, const QByteArray& data, bool inFolder,
                     CDBVersion* version)
    {
        if (inFolder) {
            makeDir(path);
            writeFile(path + name, data);
        }
        // Global IDs as peers send them: 32 letters and digits.
        ++m_Imports;
        const QByteArray fileGID = QStringLiteral("F%1").arg(spaceID() * 1000 + m_Imports, 31, 10, QLatin1Char('0')).toLatin1();
        const QByteArray versionGID = QStringLiteral("V%1").arg(spaceID() * 1000 + m_Imports, 31, 10, QLatin1Char('0')).toLatin1();
        const QByteArray resourceGID = QStringLiteral("R%1").arg(spaceID() * 1000 + m_Imports, 31, 10, QLatin1Char('0')).toLatin1();
        CDBAPI api;
        quint32 id = 0;
        EXPECT_TRUE(api.insertFile(spaceID(), 1, 0, 0, 1, path, name, fileGID, 1500000000000.0, 0.0, 0,
                                   CDBFileFlag::Visible, 0, 0x6644, &id));
        quint32 versionID = 0;
        EXPECT_TRUE(api.insertVersion(spaceID(), id, 0, 0, 1, 0, 1600000000000.0, 0.0, 0.0, 0.0, data.size(), 1, 0,
                                      localops::md5(data), versionGID, resourceGID, &versionID));
        EXPECT_TRUE(api.setFileCurrentVersionID(id, versionID));
        EXPECT_TRUE(api.setFileCurrentVersionIDInFS(id, versionID));
        CDBFile file = CDBFile::getFileByID(id);
        *version = CDBVersion::getVersionByID(file.getCurrentVersionIDInFS());
        if (!inFolder) {
            EXPECT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, 0));
            file = CDBFile::getFileByID(id);
        }
        return file;
    }

    // Imports the version's content from a file outside the folder and
    // writes the completed version row.
    bool archive(const CDBFile& file, CDBVersion& version, const QByteArray& data)
    {
        const QString source = m_Data.filePath(QStringLiteral("import-") + QString::number(++m_Imports));
        if (!qmWriteFile(source, data))
            return false;
        CFSDBOperations ops(m_Space.data(), nullptr);
        if (!ops.importBlob(file, version, CPath(source)))
            return false;
        return CDBAPI().setVersionFlags(version.getID(), version.getFlags())
            && writeVersionResource(version);
    }

    static bool writeVersionResource(const CDBVersion& version)
    {
        CDBQuery q = CDBQuery::makeCachedQuery(
            QStringLiteral("UPDATE tbl_version SET ResourceID = ?, Fingerprint = ?, Size = ? WHERE ID = ?"));
        q.bind(0, version.getResourceID());
        q.bind(1, version.getFingerprint());
        q.bind(2, version.getSize());
        q.bind(3, version.getID());
        return q.execute();
    }

    QString out(const QString& name) const { return m_Data.filePath(QStringLiteral("out-") + name); }

    QmTestDir m_Data;
    int m_Imports = 0;
};

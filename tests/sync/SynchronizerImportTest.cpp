// Import of files from outside the Space as new files and versions, and the
// export of a version's content to a file outside it.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "QmUnprivileged.h"
#include "SyncHandlerTestUtil.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "fs/CFSInfo.h"

class SynchronizerImportTest : public SyncHandlerTest
{
public:
    CEvent import(const QString& source, const QString& path, const QString& name, const QByteArray& fileGlobalID,
                  bool deleteSource)
    {
        CEvent e = event(CEvent::ET_ImportFileVersion, CEventType::EO_Gui);
        e.setString(Key::AK_ImportPathAndName, source);
        if (fileGlobalID.isEmpty()) {
            e.setString(Key::AK_FilePath, path);
            e.setString(Key::AK_FileName, name);
        } else {
            e.setByteArray(Key::AK_FileGlobalID, fileGlobalID);
        }
        e.setBool(Key::AK_ImportFileDeleteSource, deleteSource);
        e.setUInt(Key::AK_HistoryID, 0);
        return e;
    }
    CEvent exportOf(const CDBVersion& version, const QString& target)
    {
        CEvent e = event(CEvent::ET_ExportFileVersion, CEventType::EO_Api);
        e.setByteArray(Key::AK_VersionGlobalID, version.getGlobalID());
        e.setString(Key::AK_ExportPathAndName, target);
        return e;
    }
    // A file outside the Space with the times of a stored version.
    QString source(const QString& name, const QByteArray& data, double created, double modified)
    {
        const QString path = outside(name);
        EXPECT_TRUE(qmWriteFile(path, data));
        CFSInfo info{CPath(path)};
        EXPECT_TRUE(info.setTimeStamps(QDateTime::fromMSecsSinceEpoch(qint64(created), Qt::UTC),
                                       QDateTime::fromMSecsSinceEpoch(qint64(modified), Qt::UTC), QDateTime()));
        return path;
    }
    int versionsOf(const CDBFile& file) const
    {
        bool ok = false;
        return CDBVersion::getVersionsOfFile(file.getID(), 0, &ok).size();
    }
};

// A new entry, and a new version of an existing one: content in the
// version cache, the create or new-version event sent, the source removed
// when asked.
TEST_F(SynchronizerImportTest, NewFilesAndNewVersionsAreStoredAndSent)
{
    QmLogCapture log;
    const QString fresh = source(QStringLiteral("fresh.txt"), "fresh content", 1500000000000.0, 1600000000000.0);
    CSynchronizer sync(m_Space.data(), nullptr);
    QSignalSpy imported(&sync, &CFSDBOperations::fileVersionImported);
    CEvent create = import(fresh, QStringLiteral("/in/"), QStringLiteral("fresh.txt"), QByteArray(), true);
    ASSERT_TRUE(sync.process(create));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    bool ok = false;
    const QList<CDBFile> rows = CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/in/"),
                                                            QStringLiteral("fresh.txt"), 10, &ok);
    ASSERT_EQ(rows.size(), 1);
    const CDBFile entry = rows.first();
    EXPECT_EQ(entry.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(entry.getCreatorID(), m_Space->getLocalDevice());
    const QList<CDBVersion> versions = CDBVersion::getVersionsOfFile(entry.getID(), 0, &ok);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_NE(versions.first().getFlags() & CDBVersionFlag::Archived, 0);
    EXPECT_EQ(versions.first().getFingerprint(), localops::md5("fresh content"));
    EXPECT_TRUE(archiveManager()->exists(spaceID(), versions.first().getResourceID()));
    EXPECT_EQ(outgoingOfType(CEvent::ET_CreateFileVersion), 1);
    EXPECT_FALSE(QFile::exists(fresh));
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported.first().at(2).toString(), fresh);
    // The folder content comes later, through the offline machinery.
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/in/fresh.txt"))));

    const QString next = source(QStringLiteral("next.txt"), "second content", 1500000000000.0, 1650000000000.0);
    CEvent add = import(next, QString(), QString(), entry.getGlobalID(), false);
    ASSERT_TRUE(sync.process(add));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    EXPECT_EQ(versionsOf(entry), 2);
    EXPECT_EQ(outgoingOfType(CEvent::ET_NewFileVersion), 1);
    for (const CEvent& out : outgoing()) {
        if (out.getEventType() == CEvent::ET_NewFileVersion) {
            EXPECT_EQ(out.getByteArray(Key::AK_ParentVersionGlobalID), versions.first().getGlobalID());
        }
    }
    EXPECT_TRUE(QFile::exists(next));
    EXPECT_EQ(imported.size(), 2);
}

// Content the entry already has: the same version again is nothing to do;
// an older one becomes current again, as identic or as duplicate version.
TEST_F(SynchronizerImportTest, KnownContentReusesItsVersion)
{
    const struct
    {
        const char* name;
        const char* data;
        double modified;
        bool deleteSource;
        CFSDBOperations::Status status;
        const char* logLine;
        bool currentIsOld;
        bool sourceLeft;
    } cases[] = {
        {"same-current", "current", 1600000000000.0, true, CFSDBOperations::Skip, "identic file version detected",
         false, false},
        {"identic-old", "older", 1600000000001.0, false, CFSDBOperations::Success, "identic file version detected",
         true, true},
        {"duplicate-old", "older", 1555000000000.0, false, CFSDBOperations::Success,
         "duplicate file version detected", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDBVersion current;
        const CDBFile file = makeFile(QStringLiteral("/"), QString::fromLatin1(c.name), "current", false, &current);
        const CDBVersion old = addVersion(file, 1, "older");
        const int sentBefore = outgoing().size();
        const QString src = source(QStringLiteral("src-%1").arg(QLatin1String(c.name)), c.data, 1500000000000.0,
                                   c.modified);
        CSynchronizer sync(m_Space.data(), nullptr);
        QSignalSpy imported(&sync, &CFSDBOperations::fileVersionImported);
        QmLogCapture log;
        CEvent e = import(src, QString(), QString(), file.getGlobalID(), c.deleteSource);
        sync.process(e);
        EXPECT_EQ(sync.status(), c.status);
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine)));
        EXPECT_EQ(versionsOf(file), 2);
        EXPECT_EQ(imported.size(), 0);
        EXPECT_EQ(QFile::exists(src), c.sourceLeft);
        const CDBFile after = CDBFile::getFileByID(file.getID());
        EXPECT_EQ(after.getCurrentVersionID(), c.currentIsOld ? old.getID() : current.getID());
        EXPECT_EQ(outgoing().size() - sentBefore, c.currentIsOld ? 1 : 0);
        if (c.currentIsOld) {
            EXPECT_EQ(outgoing().last().getEventType(), quint32(CEvent::ET_SetCurrentFileVersion));
        }
    }
}

// Sources that cannot be imported: another letter case, a folder, a file in
// the data directory (directly or through a link); nothing is stored.
TEST_F(SynchronizerImportTest, UnusableSourcesAreSkipped)
{
    ASSERT_TRUE(qmWriteFile(outside(QStringLiteral("Case.txt")), "case"));
    ASSERT_TRUE(QDir().mkpath(outside(QStringLiteral("folder"))));
    ASSERT_TRUE(qmWriteFile(m_Data.filePath(QStringLiteral("keystore.pem")), "secret key"));
    ASSERT_EQ(::symlink(QFile::encodeName(m_Data.path()).constData(),
                        QFile::encodeName(outside(QStringLiteral("data-link"))).constData()),
              0);
    const QString sources[] = {
        outside(QStringLiteral("case.txt")),
        outside(QStringLiteral("folder")),
        m_Data.filePath(QStringLiteral("keystore.pem")),
        outside(QStringLiteral("data-link/keystore.pem")),
    };
    for (const QString& src : sources) {
        SCOPED_TRACE(src.toStdString());
        QmLogCapture log;
        CEvent e = import(src, QStringLiteral("/"), QStringLiteral("taken.txt"), QByteArray(), true);
        EXPECT_EQ(apply(e), CFSDBOperations::Skip);
        bool ok = false;
        EXPECT_TRUE(CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/"), QStringLiteral("taken.txt"), 10, &ok)
                        .isEmpty());
        EXPECT_TRUE(outgoing().isEmpty());
    }
    EXPECT_EQ(qmReadFile(m_Data.filePath(QStringLiteral("keystore.pem"))), QByteArray("secret key"));
    EXPECT_TRUE(QFile::exists(outside(QStringLiteral("Case.txt"))));
}

// The program's own hand-over folders inside the data directory may be
// imported from: the folder of restored versions, where the file list puts
// copies of versions that are only in the version cache. Beside them the
// data directory stays closed.
TEST_F(SynchronizerImportTest, ACopyInTheFolderOfRestoredVersionsIsImportedAndRemoved)
{
    const QString restored = archiveManager()->getRestoredVersionsPath(true).toString();
    ASSERT_TRUE(restored.startsWith(m_Data.path()));
    const QString copy = restored + QStringLiteral("/V0001");
    ASSERT_TRUE(qmWriteFile(copy, "cached content"));
    CEvent e = import(copy, QStringLiteral("/"), QStringLiteral("copied.txt"), QByteArray(), true);
    EXPECT_EQ(apply(e), CFSDBOperations::Success);
    bool ok = false;
    EXPECT_EQ(CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/"), QStringLiteral("copied.txt"), 10, &ok).size(),
              1);
    EXPECT_FALSE(QFile::exists(copy));

    // A file beside that folder is still refused.
    const QString beside = m_Data.filePath(QStringLiteral("restored-like.txt"));
    ASSERT_TRUE(qmWriteFile(beside, "not for a Space"));
    CEvent refused = import(beside, QStringLiteral("/"), QStringLiteral("beside.txt"), QByteArray(), true);
    EXPECT_EQ(apply(refused), CFSDBOperations::Skip);
    EXPECT_TRUE(
        CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/"), QStringLiteral("beside.txt"), 10, &ok).isEmpty());
    EXPECT_TRUE(QFile::exists(beside));
}

// A source that cannot be read for the comparison stays where it is,
// whatever the event asks; the event ends as Skip.
TEST_F(SynchronizerImportTest, TheSourceStaysWhenItCannotBeCompared)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file unreadable for the importer";
    CDBVersion current;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("k.txt"), "kept", false, &current);
    // Readable by root only, in a folder anyone may change.
    const QString src = outside(QStringLiteral("drop/k.txt"));
    ASSERT_TRUE(QDir().mkpath(outside(QStringLiteral("drop"))));
    ASSERT_TRUE(QFile::setPermissions(outside(QStringLiteral("drop")), QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(qmWriteFile(src, "kept"));
    ASSERT_TRUE(QFile::setPermissions(src, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    CEvent e = import(src, QString(), QString(), file.getGlobalID(), true);
    CSpace* space = m_Space.data();
    const QmChildResult child = qmRunUnprivileged([&]() -> QString {
        CSynchronizer sync(space, nullptr);
        sync.process(e);
        if (sync.status() != CFSDBOperations::Skip)
            return QStringLiteral("status %1").arg(int(sync.status()));
        return QString();
    });
    EXPECT_TRUE(child.succeeded()) << child.message.toStdString();
    EXPECT_EQ(qmReadFile(src), QByteArray("kept"));
    EXPECT_EQ(versionsOf(file), 1);
}

// The content is not on this device: its download is asked for and the
// export waits; once it is there the export is written, whole, also over an
// existing file.
TEST_F(SynchronizerImportTest, AnExportWaitsForItsDownloadThenReplacesTheTarget)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("e.txt"), "exported", false, &version);
    const QString target = outside(QStringLiteral("out/e.txt"));
    ASSERT_TRUE(QDir().mkpath(outside(QStringLiteral("out"))));
    ASSERT_TRUE(qmWriteFile(target, "a much longer old content that must go entirely"));
    QmLogCapture log;
    CEvent first = exportOf(version, target);
    EXPECT_EQ(apply(first), CFSDBOperations::WaitForDownload);
    ASSERT_EQ(CTransferManager::instance()->downloads().size(), 1);
    EXPECT_EQ(CTransferManager::instance()->downloads().first().m_ResourceID, version.getResourceID());

    ASSERT_TRUE(archive(file, version, "exported"));
    CEvent second = exportOf(version, target);
    EXPECT_EQ(apply(second), CFSDBOperations::Success);
    EXPECT_EQ(qmReadFile(target), QByteArray("exported"));
    EXPECT_EQ(QDir(outside(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("e.txt")});

    CEvent unknown = event(CEvent::ET_ExportFileVersion, CEventType::EO_Api);
    unknown.setByteArray(Key::AK_VersionGlobalID, "V-unknown");
    unknown.setString(Key::AK_ExportPathAndName, target);
    EXPECT_EQ(apply(unknown), CFSDBOperations::Skip);
}

// A folder at the target stays as it is; a target in the data directory is
// refused before anything is written there.
TEST_F(SynchronizerImportTest, AnExportNeverRemovesAFolderOrWritesIntoTheDataDirectory)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("f.txt"), "content", false, &version);
    ASSERT_TRUE(archive(file, version, "content"));
    const QString folder = outside(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/inner.txt"), "inner"));
    QmLogCapture log;
    CEvent onFolder = exportOf(version, folder);
    EXPECT_NE(apply(onFolder), CFSDBOperations::Success);
    EXPECT_EQ(qmReadFile(folder + QStringLiteral("/inner.txt")), QByteArray("inner"));

    const QString database = m_Data.filePath(QStringLiteral("quillmere.db"));
    ASSERT_TRUE(qmWriteFile(database, "database"));
    for (const QString& target : {database, m_Data.filePath(QStringLiteral("new/key.pem"))}) {
        SCOPED_TRACE(target.toStdString());
        CEvent intoData = exportOf(version, target);
        EXPECT_EQ(apply(intoData), CFSDBOperations::Skip);
    }
    EXPECT_EQ(qmReadFile(database), QByteArray("database"));
    EXPECT_FALSE(QFile::exists(m_Data.filePath(QStringLiteral("new"))));
}

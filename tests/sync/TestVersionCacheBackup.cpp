// What an addition backs up before it writes: the tail of the package from
// its central directory on, or the whole package where the zip does not
// begin to write at a central directory; and the package put back byte for
// byte from either when the addition fails.

#include <QFileInfo>
#include <QtEndian>

#include "VersionCacheTestUtil.h"
#include "sync/CPackageLog.h"

namespace {

struct BackupSeen
{
    bool seen = false;
    bool claimed = false;
    qint64 packageSize = -1;
    qint64 tailOffset = -2;
    QByteArray copy;
};

BackupSeen s_BackupSeen;
QString s_BackupArchive;
QString s_BackupSource;

// Once the backup is claimed, notes the journal as a start would read it and
// appends to the source, as another program writing the file during the
// copy would: the addition then fails and puts the package back.
void backupSeenHook(int step)
{
    if (step != CVersionCache::eBackupFlagged || s_BackupSource.isEmpty())
        return;
    CPackageLog log;
    if (log.openPackageLog(CPath(s_BackupArchive), vctest::spaceGlobalID())) {
        s_BackupSeen.seen = true;
        s_BackupSeen.claimed = log.containsBackup;
        s_BackupSeen.packageSize = log.packageSize;
        s_BackupSeen.tailOffset = log.tailOffset;
        if (log.file().seek(log.dataOffset))
            s_BackupSeen.copy = log.file().read(log.backupLength());
    }
    QFile file(s_BackupSource);
    if (file.open(QIODevice::Append))
        file.write(QByteArray(4096, 'g'));
    s_BackupSource.clear();
}

// The package with the size of its central directory told 10 bytes short in
// its end record: the zip then starts to write inside the directory.
QByteArray misplacedEndRecord(QByteArray package)
{
    const int end = package.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + 22 > package.size())
        return {};
    auto* bytes = reinterpret_cast<uchar*>(package.data() + end);
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes + 12) - 10, bytes + 12);
    return package;
}

} // namespace

class VersionCacheBackup : public VersionCacheTestBase
{
};

TEST_F(VersionCacheBackup, AFailedAdditionPutsBackWhatItsBackupHolds)
{
    struct Case
    {
        const char* name;
        int entries; // added before
        bool misplace; // the end record altered
        bool tail; // the backup is the tail
    };
    const Case cases[] = {
        {"empty package", 0, false, false},
        {"package of entries", 6, false, true},
        {"end record not where the zip reads it", 6, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
        m_Cache->initVersionCache();
        ASSERT_TRUE(m_Cache->startPackage());
        const QByteArray package = m_Cache->currentPackageID();
        QList<int> added;
        for (int i = 0; i < c.entries; ++i) {
            ASSERT_EQ(add(++n, 20000), package);
            added << n;
        }
        const QString path = m_Cache->packagePath(package, true).toString();
        if (c.misplace) {
            const QByteArray altered = misplacedEndRecord(qmReadFile(path));
            ASSERT_FALSE(altered.isEmpty());
            ASSERT_TRUE(qmWriteFile(path, altered));
            // A start: the cache reads the package anew.
            m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
            m_Cache->initVersionCache();
        }
        const QByteArray before = QFileInfo::exists(path) ? qmReadFile(path) : QByteArray();
        s_BackupSeen = BackupSeen();
        s_BackupArchive = m_Archive;
        const CPath growing = source(++n, 30000);
        s_BackupSource = growing.toString();
        CVersionCache::setAddStepHook(&backupSeenHook);
        QString why;
        const bool ok = m_Cache->copyIn(nullptr, growing, vctest::entryName(n), nullptr, nullptr, false, &why);
        CVersionCache::setAddStepHook(nullptr);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(why.contains(QLatin1String("changed"))) << why.toStdString();
        ASSERT_TRUE(s_BackupSeen.seen);
        EXPECT_TRUE(s_BackupSeen.claimed);
        EXPECT_EQ(s_BackupSeen.packageSize, before.size());
        if (c.tail) {
            // From the central directory on: a small part of the package.
            ASSERT_GT(s_BackupSeen.tailOffset, 6 * 10000);
            EXPECT_TRUE(s_BackupSeen.copy.startsWith(QByteArrayLiteral("PK\x01\x02")));
            EXPECT_EQ(s_BackupSeen.copy, before.mid(static_cast<int>(s_BackupSeen.tailOffset)));
        } else {
            EXPECT_EQ(s_BackupSeen.tailOffset, -1);
            EXPECT_EQ(s_BackupSeen.copy, before);
        }
        // Put back byte for byte, with the journal claiming nothing.
        EXPECT_EQ(qmReadFile(path), before);
        CPackageLog log;
        ASSERT_TRUE(log.openPackageLog(CPath(m_Archive), vctest::spaceGlobalID()));
        EXPECT_FALSE(log.containsBackup);
        log.close();
        if (c.misplace)
            continue;
        for (int entry : added) {
            EXPECT_TRUE(readsBack(package, entry, 20000)) << entry;
        }
        // The package takes the next addition.
        ASSERT_EQ(add(++n, 20000), package);
        EXPECT_TRUE(readsBack(package, n, 20000));
        EXPECT_TRUE(vctest::unzipTests(path));
        ASSERT_TRUE(m_Cache->endPackage(package, false));
    }
}

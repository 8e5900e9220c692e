// The journal "package-log": its header as written and as read back, the
// cut after a backup, idleness and removal.

#include <array>

#include <QFileInfo>
#include <QtEndian>

#include "QmTestUtil.h"
#include "sync/CPackageLog.h"

namespace {

// Pins down the on-disk format and the life cycle of the journal by building header bytes by hand
// and comparing them with what CPackageLog reads and writes. The two builders spell out each
// offset themselves, so a layout change made in CPackageLog alone fails here. The tests place
// files where openPackageLog looks for them, open a log on them, and check either its fields or
// the file that writeHeader leaves. Written state is judged through a second log on the same file,
// so nothing kept in memory can hide a bad header.
const QByteArray kSpace("SPACE0000000000000000000000000AB");
const QByteArray kPackage("PACKAGE0000000000000000000000001");

QByteArray journalHeader(bool backup, quint16 dataOffset, qint64 size, const QByteArray& id)
{
    // Bytes 9 to 15 are not set below and stay zero, as does the end of an ID shorter than 32
    // bytes.
    QByteArray header(56, '\0');
    auto* b = reinterpret_cast<uchar*>(header.data());
    qToLittleEndian<quint32>(0x9208AB00u, b);
    qToLittleEndian<quint16>(dataOffset, b + 4);
    qToLittleEndian<quint16>(56, b + 6);
    b[8] = backup ? 1 : 0;
    qToLittleEndian<qint64>(size, b + 16);
    // The ID fills bytes 24 to 55, the end of the 56-byte header; the limit of 32 keeps a longer
    // one from writing past the buffer.
    memcpy(b + 24, id.constData(), static_cast<size_t>(qMin(32, id.size())));
    return header;
}

// The header of a backup of the package's tail from the offset.
QByteArray tailHeader(quint16 dataOffset, qint64 size, qint64 tail, const QByteArray& id)
{
    // The tail form shares the first 56 bytes with the plain one, except for the magic and the
    // header length, and adds the tail's offset as bytes 56 to 63. Its backup flag is set in every
    // case.
    const QByteArray plain = journalHeader(true, dataOffset, size, id);
    std::array<uchar, 64> b{};
    memcpy(b.data(), plain.constData(), static_cast<size_t>(plain.size()));
    qToLittleEndian<quint32>(0x9208AB01u, b.data());
    qToLittleEndian<quint16>(64, b.data() + 6);
    qToLittleEndian<qint64>(tail, b.data() + 56);
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

} // namespace

class PackageLogTest : public ::testing::Test
{
protected:
    // Must name the same file as openPackageLog does for this directory and space, or the prepared
    // bytes would never be read.
    QString journalPath() const { return m_Dir.path() + QStringLiteral("/") + QString::fromLatin1(kSpace) + QStringLiteral("/package-log"); }
    QmTestDir m_Dir;
};

TEST_F(PackageLogTest, HeaderIsReadAsItsFieldsAllow)
{
    struct Case
    {
        const char* name;
        QByteArray file; // the journal's bytes
        QByteArray id;
        bool backup;
        qint64 size;
        qint64 tail = -1;
    };
    const QByteArray body(1000, 'b');
    QByteArray zeroInID = kPackage;
    zeroInID[7] = '\0';
    // An unreadable header leaves no ID and size 0, while a readable one with an impossible backup
    // keeps both and loses only the claim. The backup's bytes must fit after the data offset: 5000
    // - 4000 = 1000 matches the body, but a tail at 3999 needs 1001. Offset 60 would clear a plain
    // header but lies inside the 64 bytes of a tail header; its 1004 - 4 = 1000 bytes do fit the
    // file, so only the offset can refuse it.
    const Case cases[] = {
        {"empty journal", QByteArray(), QByteArray(), false, 0},
        {"wrong magic", QByteArray(56, 'x'), QByteArray(), false, 0},
        {"valid backup", journalHeader(true, 128, 1000, kPackage) + QByteArray(72, '\0') + body, kPackage, true, 1000},
        {"backup longer than the file", journalHeader(true, 128, 1001, kPackage) + QByteArray(72, '\0') + body,
         kPackage, false, 1001},
        {"zero byte in the package ID", journalHeader(false, 128, 0, zeroInID), QByteArray(), false, 0},
        {"data offset inside the header", journalHeader(true, 20, 10, kPackage) + body, kPackage, false, 10},
        {"negative size", journalHeader(true, 128, -100, kPackage) + QByteArray(72, '\0') + body, kPackage, false,
         -100},
        {"backup of an empty package", journalHeader(true, 128, 0, kPackage), kPackage, true, 0},
        {"tail backup", tailHeader(128, 5000, 4000, kPackage) + QByteArray(64, '\0') + body, kPackage, true, 5000,
         4000},
        {"tail backup of an empty tail", tailHeader(128, 5000, 5000, kPackage) + QByteArray(64, '\0'), kPackage,
         true, 5000, 5000},
        {"tail longer than the file", tailHeader(128, 5000, 3999, kPackage) + QByteArray(64, '\0') + body,
         kPackage, false, 5000},
        {"tail after the package's end", tailHeader(128, 5000, 5001, kPackage) + QByteArray(64, '\0') + body,
         kPackage, false, 5000},
        {"negative tail", tailHeader(128, 5000, -1000, kPackage) + QByteArray(64, '\0') + body, kPackage, false,
         5000},
        {"tail data inside its header", tailHeader(60, 1004, 4, kPackage) + body, kPackage, false, 1004},
        {"tail header cut short", tailHeader(128, 5000, 4000, kPackage).left(60), QByteArray(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(journalPath());
        // A null array writes no file, so the first case opens a log with nothing on disk.
        if (!c.file.isNull()) {
            ASSERT_TRUE(qmWriteFile(journalPath(), c.file));
        }
        CPackageLog log;
        ASSERT_TRUE(log.openPackageLog(CPath(m_Dir.path()), kSpace));
        EXPECT_EQ(log.resourceID, c.id);
        EXPECT_EQ(log.containsBackup, c.backup);
        EXPECT_EQ(log.packageSize, c.size);
        EXPECT_EQ(log.tailOffset, c.backup ? c.tail : -1);
    }
}

TEST_F(PackageLogTest, TailBackupHasItsOwnHeaderOnlyWhileItIsClaimed)
{
    CPackageLog log;
    ASSERT_TRUE(log.openPackageLog(CPath(m_Dir.path()), kSpace));
    log.resourceID = kPackage;
    log.dataOffset = 128;
    log.packageSize = 5000;
    log.tailOffset = 4000;
    // The data goes in at the data offset, clear of the 64 bytes that the longer header will take.
    ASSERT_TRUE(log.file().seek(128));
    ASSERT_EQ(log.file().write(QByteArray(1000, 't')), 1000);
    ASSERT_TRUE(log.writeHeader()); // not yet claimed: the header every version reads
    // Read while the log is still open, so writeHeader must have brought the bytes to the file by
    // its return.
    EXPECT_EQ(qFromLittleEndian<quint32>(qmReadFile(journalPath()).constData()), CPackageLog::kMagic);
    log.containsBackup = true;
    ASSERT_TRUE(log.writeHeader());
    EXPECT_EQ(qmReadFile(journalPath()).left(64), tailHeader(128, 5000, 4000, kPackage));
    log.close();
    CPackageLog again;
    ASSERT_TRUE(again.openPackageLog(CPath(m_Dir.path()), kSpace));
    EXPECT_TRUE(again.containsBackup);
    EXPECT_EQ(again.tailOffset, 4000);
    // The backup runs from the tail's offset to the package's end: 5000 - 4000.
    EXPECT_EQ(again.backupLength(), 1000);
    // Released, the journal reads as a whole-package one again.
    again.containsBackup = false;
    ASSERT_TRUE(again.writeHeader());
    EXPECT_EQ(qFromLittleEndian<quint32>(qmReadFile(journalPath()).constData()), CPackageLog::kMagic);
    again.close();
    CPackageLog released;
    ASSERT_TRUE(released.openPackageLog(CPath(m_Dir.path()), kSpace));
    EXPECT_FALSE(released.containsBackup);
    // The plain header has no field for the tail, so the offset is gone after the release, while
    // the package ID stays.
    EXPECT_EQ(released.tailOffset, -1);
    EXPECT_EQ(released.resourceID, kPackage);
}

// The expected length is the smaller of the current one and the data offset plus the package size,
// where the size counts as at least 2 MiB. An empty package with data at 4096 thus keeps 4096 +
// 2097152 bytes, and a journal of 1000 bytes stays at 1000 although its package is larger.
TEST_F(PackageLogTest, HeaderWriteCutsTheJournalAfterItsBackup)
{
    struct Case
    {
        const char* name;
        int dataOffset;
        qint64 journalLength; // before the write
        qint64 packageSize;
        qint64 expected; // after the write
    };
    const qint64 mib2 = 2097152;
    const Case cases[] = {
        {"new journal", 0, 0, 0, 56},
        {"large backup kept", 128, 128 + 3 * mib2, 3 * mib2, 128 + 3 * mib2},
        {"cut to the minimum room", 128, 128 + 3 * mib2, 0, 128 + mib2},
        {"room counted from a larger data offset", 4096, 4096 + 3 * mib2, 0, 4096 + mib2},
        {"short journal never grown", 128, 1000, 5 * mib2, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(journalPath());
        if (c.journalLength > 0) {
            // The header on disk gives size 0; the log takes its data offset from here, and the
            // case's package size is set only after opening.
            QByteArray bytes = journalHeader(false, static_cast<quint16>(c.dataOffset), 0, kPackage);
            bytes.append(QByteArray(static_cast<int>(c.journalLength - 56), 'j'));
            ASSERT_TRUE(qmWriteFile(journalPath(), bytes));
        }
        CPackageLog log;
        ASSERT_TRUE(log.openPackageLog(CPath(m_Dir.path()), kSpace));
        log.resourceID = kPackage;
        log.packageSize = c.packageSize;
        ASSERT_TRUE(log.writeHeader());
        EXPECT_EQ(QFileInfo(journalPath()).size(), c.expected);
        log.close();
        CPackageLog again;
        ASSERT_TRUE(again.openPackageLog(CPath(m_Dir.path()), kSpace));
        EXPECT_EQ(again.resourceID, kPackage);
        // A journal without a header starts with data offset 128; an existing offset must survive
        // the rewrite, or the backup would be looked for in the wrong place.
        EXPECT_EQ(again.dataOffset, c.dataOffset == 0 ? 128 : c.dataOffset);
    }
}

TEST_F(PackageLogTest, IdlenessAndRemoval)
{
    // A journal that was never opened is not removed, whatever is on disk.
    ASSERT_TRUE(qmWriteFile(journalPath(), journalHeader(false, 128, 0, kPackage)));
    CPackageLog unopened;
    EXPECT_FALSE(unopened.isIdle(kPackage));
    unopened.removePackageLog();
    EXPECT_TRUE(QFileInfo::exists(journalPath()));

    CPackageLog log;
    ASSERT_TRUE(log.openPackageLog(CPath(m_Dir.path()), kSpace));
    EXPECT_FALSE(log.isIdle(kPackage)); // its own package
    EXPECT_FALSE(log.isIdle(QByteArray())); // used just now
    // One second past the limit, so the result does not hang on the test's own speed.
    log.lastAccess = QDateTime::currentDateTimeUtc().addMSecs(-CPackageLog::kIdleMs - 1000);
    EXPECT_TRUE(log.isIdle(QByteArray()));
    // The package asked about is never idle in its own journal, however old the last access.
    EXPECT_FALSE(log.isIdle(kPackage));
    // An access time in the future counts as idle; otherwise the journal would stay in use until
    // the clock caught up.
    log.lastAccess = QDateTime::currentDateTimeUtc().addSecs(3600); // clock set back
    EXPECT_TRUE(log.isIdle(QByteArray()));
    log.removePackageLog();
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    // Removal also clears the fields in memory, so the log no longer names a package whose journal
    // is gone.
    EXPECT_TRUE(log.resourceID.isEmpty());
    EXPECT_TRUE(log.lastAccess.isNull());
}

// The archiver on created and modified files and folders: versions in the
// version cache, rows, and outgoing events in the right order and groups.

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "ArchiverTestUtil.h"
#include "core/CTaskQueue.h"
#include "QmLogCapture.h"
#include "fs/CFSInfo.h"
#include "fs/CFileInfo.h"
#include "db/CDBVersionFlag.h"

using Key = CEventAttributeBase::EventAttributeKey;

namespace {
QByteArray groupOf(const CEvent& event)
{
    return event.header.getEventGroupGlobalID();
}

// Bytes that deflate cannot shrink, the same for the same seed.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}
} // namespace

// A new file below folders the database does not know: the folders top-down,
// then the file, all under the group of the one file-system event; the
// content is a package in the version cache.
TEST_F(ArchiverTest, NewFileInNewFoldersGivesFoldersFirstInOneGroup)
{
    makeDir(QStringLiteral("/a/b/c"));
    writeFile(QStringLiteral("/a/b/c/f.txt"), "hello");
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/a/b/c/"), QStringLiteral("f.txt"), false)});
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_EQ(outSummary(), QStringList({QStringLiteral("13 /a"), QStringLiteral("13 /a/b"),
                                         QStringLiteral("13 /a/b/c"), QStringLiteral("7 /a/b/c/f.txt")}));
    const QList<CEvent> sent = outEvents();
    ASSERT_EQ(sent.size(), 4);
    for (const CEvent& e : sent)
        EXPECT_EQ(groupOf(e), groupOf(sent.first()));
    EXPECT_FALSE(groupOf(sent.first()).isEmpty());

    const CDBFile file = liveRow(QStringLiteral("/a/b/c/"), QStringLiteral("f.txt"));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file.getCurrentVersionID(), 0u);
    const CDBVersion version = CDBVersion::getVersionByID(file.getCurrentVersionIDInFS());
    EXPECT_EQ(version.getSize(), 5);
    EXPECT_EQ(version.getFingerprint(), localops::md5("hello"));
    EXPECT_TRUE(version.getFlags() & CDBVersionFlag::Archived);
    EXPECT_FALSE(version.getResourceID().isEmpty());
    // The package gives the content back.
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.getBlob(version, file, CPath(out(QStringLiteral("f"))), false));
    EXPECT_EQ(qmReadFile(out(QStringLiteral("f"))), QByteArray("hello"));
    EXPECT_FALSE(liveRow(QStringLiteral("/a/b/"), QStringLiteral("c")).isEmpty());
}

// The real scanner over a tree, then the archiver: every folder and file is
// known afterwards, and a second scan of the unchanged tree sends nothing.
TEST_F(ArchiverTest, ScannedTreeIsArchivedAndAnUnchangedTreeSendsNothing)
{
    makeDir(QStringLiteral("/docs/old"));
    writeFile(QStringLiteral("/docs/a.txt"), "a");
    writeFile(QStringLiteral("/docs/old/b.txt"), "bb");
    writeFile(QStringLiteral("/top.txt"), "top");
    scanAndArchive();
    QStringList out = outSummary();
    out.sort();
    EXPECT_EQ(out, QStringList({QStringLiteral("13 /docs"), QStringLiteral("13 /docs/old"),
                                QStringLiteral("7 /docs/a.txt"), QStringLiteral("7 /docs/old/b.txt"),
                                QStringLiteral("7 /top.txt")}));
    // Folders always before the files inside them.
    const QStringList ordered = outSummary();
    EXPECT_LT(ordered.indexOf(QStringLiteral("13 /docs/old")), ordered.indexOf(QStringLiteral("7 /docs/old/b.txt")));
    EXPECT_EQ(versionCount(), 3);

    const int before = outCount();
    scanAndArchive();
    EXPECT_EQ(outCount(), before);
    // Events for the unchanged entries (as a rescan may queue them) write
    // nothing either: the folder is reused, the file is identic.
    QmLogCapture log;
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/docs/"), QStringLiteral("a.txt"), false),
           fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("docs"), true)});
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_EQ(outCount(), before);
    EXPECT_EQ(versionCount(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("identic file version detected")));
}

// Content compared with the versions of the file: a changed content is a new
// version even when the times stayed; an older content is a duplicate.
TEST_F(ArchiverTest, EqualAndChangedContentAgainstTheVersions)
{
    const QString name = QStringLiteral("f.txt");
    writeFile(QStringLiteral("/f.txt"), "first", 1600000000000LL);
    scanAndArchive();
    const CDBFile file = liveRow(QStringLiteral("/"), name);
    ASSERT_FALSE(file.isEmpty());
    const CDBVersion first = CDBVersion::getVersionByID(file.getCurrentVersionIDInFS());

    // Same size, same times, other content: a new version; the first one
    // keeps the size and fingerprint of its package.
    writeFile(QStringLiteral("/f.txt"), "FIRST", 1600000000000LL);
    int mark = outCount();
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), name, false)});
    runArchiver();
    EXPECT_EQ(outSummary(mark), QStringList({QStringLiteral("6 /f.txt")}));
    const CDBVersion firstAfter = CDBVersion::getVersionByID(first.getID());
    EXPECT_EQ(firstAfter.getFingerprint(), localops::md5("first"));
    EXPECT_EQ(firstAfter.getSize(), 5);
    const CDBFile changed = CDBFile::getFileByID(file.getID());
    const CDBVersion second = CDBVersion::getVersionByID(changed.getCurrentVersionIDInFS());
    EXPECT_NE(second.getID(), first.getID());
    EXPECT_EQ(second.getFingerprint(), localops::md5("FIRST"));
    EXPECT_EQ(second.getParentVersionID(), first.getID());
    const CEvent newVersion = outEvents().last();
    EXPECT_EQ(newVersion.getByteArray(Key::AK_FileGlobalID), file.getGlobalID());

    // The first content again with another time: no blob, no version; the
    // first version becomes the one in the folder.
    writeFile(QStringLiteral("/f.txt"), "first", 1600000500000LL);
    mark = outCount();
    QmLogCapture log;
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), name, false)});
    runArchiver();
    EXPECT_TRUE(log.contains(QStringLiteral("duplicate file version detected")));
    EXPECT_EQ(outSummary(mark), QStringList({QStringLiteral("10")}));
    EXPECT_EQ(outEvents().last().getByteArray(Key::AK_VersionGlobalID), first.getGlobalID());
    EXPECT_EQ(versionsOf(file.getID()).size(), 2);
    EXPECT_EQ(CDBFile::getFileByID(file.getID()).getCurrentVersionIDInFS(), first.getID());
}

// The version's digest is taken while the file is copied into the version
// cache, for every way a file goes in: deflated whole, stored after the
// probe (random bytes), and copied piece by piece (above the size deflated
// ahead). New and changed content both carry the digest of what was stored,
// in the row and in the outgoing event.
TEST_F(ArchiverTest, VersionDigestIsThatOfTheStoredContent)
{
    struct Case
    {
        const char* name;
        int size;
    };
    const Case cases[] = {{"small.txt", 5}, {"random.bin", 300000}, {"large.bin", 3 * 1024 * 1024 + 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString place = QStringLiteral("/") + name;
        QByteArray content = noise(c.size, 1);
        writeFile(place, content);
        int mark = outCount();
        queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), name, false)});
        runArchiver();
        const CDBFile file = liveRow(QStringLiteral("/"), name);
        ASSERT_FALSE(file.isEmpty());
        for (int round = 0; round < 2; ++round) {
            const CDBFile now = CDBFile::getFileByID(file.getID());
            const CDBVersion version = CDBVersion::getVersionByID(now.getCurrentVersionIDInFS());
            EXPECT_EQ(version.getSize(), c.size);
            EXPECT_EQ(version.getFingerprint(), localops::md5(content));
            ASSERT_EQ(outSummary(mark).size(), 1);
            EXPECT_EQ(outEvents().last().getByteArray(Key::AK_FileFingerPrint), localops::md5(content));
            CFSDBOperations ops(m_Space.data(), nullptr);
            ASSERT_TRUE(ops.getBlob(version, file, CPath(out(name)), false));
            EXPECT_TRUE(qmReadFile(out(name)) == content);
            QFile::remove(out(name));
            if (round == 1)
                break;
            // Changed content of the same size and time: a new version.
            content = noise(c.size, 2);
            writeFile(place, content);
            mark = outCount();
            queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), name, false)});
            runArchiver();
        }
        EXPECT_EQ(versionsOf(file.getID()).size(), 2);
    }
}

// Only the attributes changed: the content is that of the version in the
// folder, so the file data goes out and no version. Changed permissions
// alone leave the file identic.
TEST_F(ArchiverTest, ChangedAttributesAloneSendFileData)
{
    writeFile(QStringLiteral("/p.sh"), "#!/bin/sh\n");
    scanAndArchive();
    const CDBFile file = liveRow(QStringLiteral("/"), QStringLiteral("p.sh"));
    ASSERT_TRUE(QFile::setPermissions(abs(QStringLiteral("/p.sh")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup));
    int mark = outCount();
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("p.sh"), false)});
    runArchiver();
    EXPECT_EQ(outCount(), mark);

    CFSInfo info{CPath(abs(QStringLiteral("/p.sh")))};
    ASSERT_TRUE(info.setAttributes(CFSInfo::Hidden));
    const CFSVolumeInfo volume{CPath(abs(QStringLiteral("/")))};
    if (!CFileRecord::fromPath(CFileInfo(CPath(abs(QStringLiteral("/p.sh")))), CPath(abs(QString())), &volume)
             .hasStoredAttributes())
        GTEST_SKIP() << "the test folder's volume keeps no extended attributes";
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("p.sh"), false)});
    runArchiver();
    EXPECT_EQ(outSummary(mark), QStringList({QStringLiteral("11")}));
    const CEvent data = outEvents().last();
    EXPECT_EQ(data.getByteArray(Key::AK_FileGlobalID), file.getGlobalID());
    EXPECT_NE(data.getUInt(Key::AK_FileAttributes), file.getAttributes());
    EXPECT_EQ(versionsOf(file.getID()).size(), 1);
}

// A file still growing is parked with its new size and time; once quiet
// the delayed task archives the final content.
TEST_F(ArchiverTest, GrowingFileIsParkedThenArchivedWhenQuiet)
{
    writeFile(QStringLiteral("/log.txt"), "1");
    scan();
    ASSERT_EQ(queuedEvents().size(), 1);
    // The writer appends after the scan saw the file.
    {
        QFile f(abs(QStringLiteral("/log.txt")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write("2345"), 4);
    }
    setMTime(QStringLiteral("/log.txt"), 1600000100000LL);
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    const QList<CEvent> parked = queuedEvents(true);
    ASSERT_EQ(parked.size(), 1);
    EXPECT_EQ(parked.first().getValue(Key::AK_FS_FileSize).toULongLong(), 5u);
    EXPECT_EQ(parked.first().getDateTime(Key::AK_FS_FileModifyTime).toMSecsSinceEpoch(), 1600000100000LL);
    EXPECT_EQ(outCount(), 0);

    const CTaskQueueInfo next = runOnce(delayedArchiverTask());
    EXPECT_TRUE(queuedEvents(true).isEmpty());
    EXPECT_EQ(outSummary(), QStringList({QStringLiteral("7 /log.txt")}));
    const CDBFile file = liveRow(QStringLiteral("/"), QStringLiteral("log.txt"));
    EXPECT_EQ(CDBVersion::getVersionByID(file.getCurrentVersionIDInFS()).getFingerprint(), localops::md5("12345"));
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
}

// A file another program holds open waits until it is closed, unless the
// event forces it.
TEST_F(ArchiverTest, FileHeldOpenWaitsUnlessForced)
{
    writeFile(QStringLiteral("/held.txt"), "held");
    writeFile(QStringLiteral("/forced.txt"), "forced");
    {
        ArchiverReaderProcess heldReader(abs(QStringLiteral("/held.txt")));
        ArchiverReaderProcess forcedReader(abs(QStringLiteral("/forced.txt")));
        ASSERT_TRUE(heldReader.ready());
        ASSERT_TRUE(forcedReader.ready());
        CEvent forced = fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("forced.txt"), false);
        forced.setBool(Key::AK_FS_Force, true);
        queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("held.txt"), false), forced});
        runArchiver();
        EXPECT_TRUE(queuedEvents().isEmpty());
        ASSERT_EQ(queuedEvents(true).size(), 1);
        EXPECT_EQ(queuedEvents(true).first().getString(Key::AK_FS_FileName), QStringLiteral("held.txt"));
        EXPECT_EQ(outSummary(), QStringList({QStringLiteral("7 /forced.txt")}));
        // Still open: the delayed task keeps it parked.
        runOnce(delayedArchiverTask());
        EXPECT_EQ(queuedEvents(true).size(), 1);
    }
    // Closed: archived by the next delayed run.
    runOnce(delayedArchiverTask());
    EXPECT_TRUE(queuedEvents(true).isEmpty());
    EXPECT_EQ(outSummary(), QStringList({QStringLiteral("7 /forced.txt"), QStringLiteral("7 /held.txt")}));
}

// Entries the archiver leaves alone: links of every kind and vanished
// entries; a folder where the event says file asks for a rescan and empties
// both queues of the Space.
TEST_F(ArchiverTest, LinksAndMismatchedKinds)
{
    const QString outside = m_Data.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(qmWriteFile(outside, "secret"));
    makeDir(QStringLiteral("/dir"));
    ASSERT_TRUE(QFile::link(outside, abs(QStringLiteral("/to-outside"))));
    ASSERT_TRUE(QFile::link(abs(QStringLiteral("/dir")), abs(QStringLiteral("/to-dir"))));
    ASSERT_TRUE(QFile::link(abs(QStringLiteral("/nowhere")), abs(QStringLiteral("/dangling"))));
    QmLogCapture log;
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("to-outside"), false),
           fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("to-dir"), true),
           fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("dangling"), false),
           fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("gone"), false)});
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_EQ(outCount(), 0);
    EXPECT_EQ(log.text().count(QStringLiteral("skipping symbolic link")), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("skipping, file/dir does not exist")));

    writeFile(QStringLiteral("/parked.txt"), "p");
    writeFile(QStringLiteral("/later.txt"), "l");
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("parked.txt"), false)}, true);
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("dir"), false),
           fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("later.txt"), false)});
    ASSERT_EQ(queuedEvents(true).size(), 1);
    ASSERT_EQ(queuedEvents().size(), 2);
    const CTaskQueueInfo next = runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_TRUE(queuedEvents(true).isEmpty());
    EXPECT_EQ(outCount(), 0);
    EXPECT_TRUE(m_Space->hasAnyRescanErrors());
    EXPECT_EQ(m_Space->getCurrentScanJob().type(), int(CScanJob::ST_Error));
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
}

// A folder event for a folder the database knows with the same times and
// attributes writes nothing; a new folder row goes out once.
TEST_F(ArchiverTest, KnownFoldersAreReused)
{
    makeDir(QStringLiteral("/f"));
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("f"), true)});
    runArchiver();
    EXPECT_EQ(outSummary(), QStringList({QStringLiteral("13 /f")}));
    const CDBFile row = liveRow(QStringLiteral("/"), QStringLiteral("f"));
    EXPECT_EQ(row.getCurrentVersionIDInFS(), 0xFFFFFFFFu);
    ASSERT_TRUE(QFile::setPermissions(abs(QStringLiteral("/f")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("f"), true)});
    runArchiver();
    EXPECT_EQ(outCount(), 1);
    EXPECT_EQ(rowsAt(QStringLiteral("/"), QStringLiteral("f")).size(), 1);
}

// Modification times on vfat, exfat and CIFS mounts are compared at 10 ms:
// a file copied there and back is not a new version for a few milliseconds.
TEST(ArchiverTimeCompare, CoarseVolumesCompareAtTenMilliseconds)
{
    struct Case
    {
        const char* volume;
        bool equal;
    };
    const Case cases[] = {{"VFAT", true}, {"EXFAT", true}, {"MSDOS", true}, {"CIFS", true},
                          {"EXT4", false}, {"BTRFS", false}, {"NFS4", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        const int type = int(CFSVolumeInfo::fsTypeFromName(QString::fromLatin1(c.volume)));
        CFileRecord a = CFileRecord::fromValues(false, QStringLiteral("/"), QStringLiteral("f"), 1, 3, 0, 0644,
                                                QByteArray("abc"), nullptr, 1600000000000.0, 1600000000001.0);
        CFileRecord b = CFileRecord::fromValues(false, QStringLiteral("/"), QStringLiteral("f"), 1, 3, 0, 0644,
                                                QByteArray("abc"), nullptr, 1600000000000.0, 1600000000008.0);
        a.setFsType(type);
        bool ok = false;
        EXPECT_EQ(CFileRecord::isTimeEqual(a, b, false, &ok), c.equal);
        EXPECT_TRUE(ok);
    }
}

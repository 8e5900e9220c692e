// The events and attributes of each user action, on a real database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "CSettings.h"
#include "GenerateEventTestUtil.h"
#include "QmLogCapture.h"
#include "core/CHistory.h"
#include "sync/CArchiveManager.h"

namespace {
// Key of the setting that the publish test reads, overwrites for each case and puts back. Its
// value is a number of days, and 0 means that a publication gets no expiry time.
constexpr int kSettingDefaultPublishExpiryDays = 102;
} // namespace

// The number of tbl_file rows at the target decides the result: none gives history code 2, one
// gives code 3, and two make the generator refuse. Accepted cases are followed through commit()
// into tbl_history, so the code on the item and the Event column have to agree.
TEST_F(GenerateEventTest, ImportToFreeTakenAndDoubledPaths)
{
    const QString source = m_Outside.filePath(QStringLiteral("import.txt"));
    ASSERT_TRUE(qmWriteFile(source, "new content"));
    row(QStringLiteral("/docs/"), QStringLiteral("taken.txt"), 0);
    // The table takes two rows with the same path and name, so the lookup for twice.txt finds 2
    // files where at most 1 is accepted.
    row(QStringLiteral("/docs/"), QStringLiteral("twice.txt"), 0);
    row(QStringLiteral("/docs/"), QStringLiteral("twice.txt"), 0);
    struct Case
    {
        const char* target;
        int items; // 0: refused
        int historyCode;
    };
    const Case cases[] = {
        {"/docs/free.txt", 1, 2},
        {"/docs/taken.txt", 1, 3},
        {"/docs/TAKEN.txt", 1, 2}, // names compare with their letter case
        {"/docs/twice.txt", 0, 0},
    };
    for (const Case& c : cases) {
        // A new log for each case, so an assert raised for one target cannot count for another.
        QmLogCapture log;
        CGenerateEvent generator;
        generator.newGuiFileVersion(spaceID(), CPath(QString::fromLatin1(c.target)), CPath(source), true);
        ASSERT_EQ(generator.items().size(), c.items) << c.target;
        // A refused case has to end here, because first() must not be called on the empty list it
        // leaves.
        if (c.items == 0) {
            EXPECT_TRUE(log.hasAssert(QStringLiteral("(ok && files.size() <= 1)"))) << c.target;
            continue;
        }
        const CGenerateEvent::EventItem item = generator.items().first();
        EXPECT_EQ(item.historyEventCode, c.historyCode) << c.target;
        const CEvent& e = item.event;
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_ImportFileVersion));
        EXPECT_EQ(e.importFileVersion.getImportPathAndName(), source);
        EXPECT_EQ(e.importFileVersion.getFilePath(), QStringLiteral("/docs/"));
        EXPECT_EQ(e.importFileVersion.getFileName(), CPath(QString::fromLatin1(c.target)).fileName());
        EXPECT_TRUE(e.importFileVersion.isImportFileDeleteSource());
        EXPECT_EQ(e.getUInt(CEventAttributeBase::AK_EventOrigin), uint(CEventType::EO_Gui));
        EXPECT_EQ(e.header.getEventGroupGlobalID(), generator.getGroupGlobalID());
        // The target is locked as soon as the item exists, before commit() is called.
        EXPECT_TRUE(locked(key(QString::fromLatin1(c.target))));

        // The commit records the group and opens the import's history row.
        const QMap<quint32, CGenerateEvent::EventItem> committed = generator.commit();
        ASSERT_EQ(committed.size(), 1);
        // The ID is read from the event that commit() returns; item is a copy taken before the
        // commit and is not used for it.
        const quint32 historyID = committed.first().event.getUInt(CEventAttributeBase::AK_HistoryID);
        EXPECT_NE(historyID, 0u) << c.target;
        // Reading the row back with SQL checks what is stored in the database and not only what
        // the returned event says.
        CDBQuery rows = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_history WHERE ID = ?"));
        rows.bind(0, historyID);
        ASSERT_TRUE(rows.execute() && rows.next());
        EXPECT_EQ(rows.getInt(QStringLiteral("Event")), c.historyCode);
        EXPECT_EQ(rows.getInt(QStringLiteral("Origin")), int(History::H_GUI));
        EXPECT_EQ(rows.getInt(QStringLiteral("Status")), 100);
    }
}

// A new version needs an existing file as its target, the eFileChange right and a source file that
// exists. The accepted import comes first, under the full rights from SetUp; the refused ones
// follow and each has to log its own condition.
TEST_F(GenerateEventTest, ImportOfAVersionNeedsAFileAndTheRight)
{
    const QString source = m_Outside.filePath(QStringLiteral("version.txt"));
    ASSERT_TRUE(qmWriteFile(source, "v2"));
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("a.txt"));
    const quint32 folder = row(QStringLiteral("/"), QStringLiteral("dir"), CDBFileFlag::Directory);
    {
        CGenerateEvent generator;
        generator.importFileVersion(file, CPath(source));
        ASSERT_EQ(generator.items().size(), 1);
        const CGenerateEvent::EventItem& item = generator.items().first();
        // Code 3 again, as for the import onto a path that already has one row.
        EXPECT_EQ(item.historyEventCode, 3);
        EXPECT_EQ(item.event.importFileVersion.getFileGlobalID(), CDBFile::getFileByID(file).getGlobalID());
        EXPECT_TRUE(item.event.importFileVersion.isImportFileDeleteSource());
    }
    // One log and one generator serve the three refused calls, so the isEmpty() check at the end
    // covers all of them.
    QmLogCapture log;
    CGenerateEvent generator;
    generator.importFileVersion(folder, CPath(source));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!file.isDirectory()")));
    // The generator already exists when the rights change, so the assert expected below also shows
    // that rights are looked up at the call and not when the generator is built.
    setRights(0x1);
    generator.importFileVersion(file, CPath(source));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(space->getLocalUserRights() & CRightMap::eFileChange)")));
    // The rights are still 0x1, yet the missing source has to be reported as well. The check of
    // the source must therefore not sit behind an early return for the missing right.
    generator.importFileVersion(file, CPath(source + QStringLiteral(".missing")));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(info.exists(Qt::CaseSensitive) && !info.isDir())")));
    EXPECT_TRUE(generator.items().isEmpty());
}

// An empty target asks for a default one, which exportFileVersion writes back into the argument.
// It has the form restored folder, then the version's database ID as a folder, then the file name
// with the version number in brackets.
TEST_F(GenerateEventTest, ExportGivesDefaultNamesBelowTheRestoredVersionsFolder)
{
    QmTestDir restored;
    // setPaths takes both paths at once, so the archive path is read first and passed back
    // unchanged.
    const CPath archive = archiveManager()->getArchivePath();
    archiveManager()->setPaths(archive, CPath(restored.path()));
    struct Case
    {
        const char* name;
        QList<quint32> earlier; // VersionNo of the file's earlier versions
        quint32 versionNo;
        const char* expected;
    };
    // The number goes before the first dot, so version 4 of report.tar.gz becomes "report
    // (4).tar.gz", and without a dot it goes at the end. A VersionNo of 0 is not shown as such:
    // draft.txt has versions 2, 5, 0 and the exported 0, and counting on from 5 over the two zeros
    // gives 7.
    const Case cases[] = {
        {"report.tar.gz", {}, 4, "report (4).tar.gz"},
        {"README", {}, 4, "README (4)"},
        {"draft.txt", {2, 5, 0}, 0, "draft (7).txt"},
    };
    for (const Case& c : cases) {
        const quint32 file = row(QStringLiteral("/"), QString::fromLatin1(c.name), 0);
        // The earlier versions are inserted first, so the exported one is the newest row of its
        // file.
        for (quint32 no : c.earlier)
            version(file, no);
        const quint32 v = version(file, c.versionNo);
        CGenerateEvent generator;
        CPath target;
        generator.exportFileVersion(v, target);
        const QString expected = restored.path() + QStringLiteral("/%1/%2").arg(v).arg(QString::fromLatin1(c.expected));
        EXPECT_EQ(target.toString(), expected) << c.name;
        // Generating the event already creates the version's folder on disk; no commit is needed
        // for it.
        EXPECT_TRUE(QFileInfo(restored.path() + QStringLiteral("/%1").arg(v)).isDir()) << c.name;
        ASSERT_EQ(generator.items().size(), 1) << c.name;
        const CEvent& e = generator.items().first().event;
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_ExportFileVersion));
        EXPECT_EQ(e.exportFileVersion.getExportPathAndName(), expected);
        EXPECT_EQ(e.exportFileVersion.getVersionGlobalID(), CDBVersion::getVersionByID(v).getGlobalID());
    }
    // The restored folder is local to this test and goes away with it, so its path is taken out of
    // the manager again.
    archiveManager()->setPaths(archive, CPath());
}

// The trashed argument counts only when the parent is the root. Below any other folder in these
// cases the new one follows its parent: docs with true stays live, and the trashed bin with false
// gives a trashed folder.
TEST_F(GenerateEventTest, FoldersAreCreatedInTheTrashOnlyAtTheRoot)
{
    const quint32 docs = row(QStringLiteral("/"), QStringLiteral("docs"), CDBFileFlag::Directory);
    const quint32 bin = row(QStringLiteral("/"), QStringLiteral("bin"), CDBFileFlag::Directory | CDBFileFlag::Trashed);
    struct Case
    {
        quint32 parent;
        bool trashedAtRoot;
        const char* path;
        const char* name;
        bool trashed;
    };
    const Case cases[] = {
        {m_RootID, true, "/", "new", true},
        {m_RootID, false, "/", "new", false},
        {docs, true, "/docs/", "new", false},
        {bin, false, "/bin/", "new", true},
    };
    for (const Case& c : cases) {
        CGenerateEvent generator;
        // The cases can share the name "new" because no case commits, and because no row for it is
        // inserted here.
        generator.createDirectoryIn(c.parent, QStringLiteral("new"), c.trashedAtRoot);
        ASSERT_EQ(generator.items().size(), 1) << c.path;
        const CEvent& e = generator.items().first().event;
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_CreateDirectory));
        EXPECT_EQ(e.createDirectory.getFilePath(), QString::fromLatin1(c.path));
        EXPECT_EQ(e.createDirectory.getFileName(), QString::fromLatin1(c.name));
        EXPECT_EQ(e.getBool(CEventAttributeBase::AK_TargetTrashed), c.trashed) << c.path;
        // The trashed state is part of the lock key, so "/new" in the trash and "/new" outside it
        // are two different locks.
        EXPECT_TRUE(locked(key(QString::fromLatin1(c.path) + QStringLiteral("new"), c.trashed)));
    }
}

// The tree is d with a.txt and sub, and sub with b.txt, so each operation must give four events:
// each folder first, then the file inside it. All four modes are compared as text lines built from
// the event attributes.
TEST_F(GenerateEventTest, FolderWithDescendantsIsRenamedMovedTrashedAndRestored)
{
    // Each line: type, new path and name where they change, target trashed,
    // and the old place the receivers clear upwards to the moved folder
    // (path and number of levels): the folder goes once it is empty.
    struct Case
    {
        const char* what;
        bool trashedTree;
        bool toOther;
        const char* name;
        CGenerateEvent::MoveMode mode;
        // Exact order matters, since the whole list is compared and not just its content.
        QStringList expected;
        const char* newLeaf; // where /d/sub/b.txt goes
        bool newTrashed;
    };
    // In the rename, "14 e - /d/:1" is the folder d: only a new name, not trashed, one level to
    // clear. "8 /e/ - /d/:1" is a.txt, which gets a new path but keeps its name. For b.txt,
    // "/d/sub/:2" means that /d/sub/ and then /d/ are cleared. Trash and restore change neither
    // path nor name, which leaves two spaces after the type.
    const Case cases[] = {
        {"rename", false, false, "e", CGenerateEvent::eMove,
         {"14 e - /d/:1", "8 /e/ - /d/:1", "14 /e/ - /d/sub/:2", "8 /e/sub/ - /d/sub/:2"}, "/e/sub/b.txt", false},
        {"move", false, true, "", CGenerateEvent::eMove,
         {"14 /other/ - /d/:1", "8 /other/d/ - /d/:1", "14 /other/d/ - /d/sub/:2", "8 /other/d/sub/ - /d/sub/:2"},
         "/other/d/sub/b.txt", false},
        {"trash", false, false, "", CGenerateEvent::eMoveToTrash,
         {"14  trashed /d/:1", "8  trashed /d/:1", "14  trashed /d/sub/:2", "8  trashed /d/sub/:2"}, "/d/sub/b.txt",
         true},
        {"restore", true, false, "", CGenerateEvent::eRestoreFromTrash,
         {"14  - /d/:1", "8  - /d/:1", "14  - /d/sub/:2", "8  - /d/sub/:2"}, "/d/sub/b.txt", false},
    };
    for (const Case& c : cases) {
        // Each case starts from the root row alone. The root survives the delete because SetUp
        // stores it with an empty path.
        CDBQuery wipe
            = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_file WHERE SpaceID = ? AND Path != ''"));
        wipe.bind(0, spaceID());
        ASSERT_TRUE(wipe.execute());
        // For the restore case the flag goes on d and everything below it; other stays live in all
        // cases.
        const int trash = c.trashedTree ? int(CDBFileFlag::Trashed) : 0;
        const quint32 other = row(QStringLiteral("/"), QStringLiteral("other"), CDBFileFlag::Directory);
        const quint32 d = row(QStringLiteral("/"), QStringLiteral("d"), CDBFileFlag::Directory | trash);
        // A name conflict cannot stay on a moved entry (nor in the trash).
        row(QStringLiteral("/d/"), QStringLiteral("a.txt"), c.trashedTree ? trash : int(CDBFileFlag::NameConflict));
        row(QStringLiteral("/d/"), QStringLiteral("sub"), CDBFileFlag::Directory | trash);
        row(QStringLiteral("/d/sub/"), QStringLiteral("b.txt"), trash);
        QmLogCapture log;
        CGenerateEvent generator;
        // A parent of 0 leaves the folder where it is, and an empty name keeps the old name, so
        // the rename passes 0 and "e" while the move passes other and an empty name.
        generator.move(d, c.toOther ? other : 0, QString::fromLatin1(c.name), c.mode);
        QStringList lines;
        for (const CGenerateEvent::EventItem& item : generator.items()) {
            const CEvent& e = item.event;
            lines << QStringLiteral("%1 %2%3 %4 %5:%6")
                         .arg(e.getEventType())
                         .arg(e.getString(CEventAttributeBase::AK_FileNewPath),
                              e.getString(CEventAttributeBase::AK_FileNewName),
                              e.getBool(CEventAttributeBase::AK_TargetTrashed) ? QStringLiteral("trashed")
                                                                                : QStringLiteral("-"),
                              e.getString(CEventAttributeBase::AK_FileDeletePath))
                         .arg(e.getUInt(CEventAttributeBase::AK_FileDeletePathCount));
        }
        EXPECT_EQ(lines, c.expected) << c.what;
        // The four lines alone would not reveal an assert that was logged while they were
        // generated.
        EXPECT_FALSE(log.text().contains(QStringLiteral("[Assert]"))) << c.what << qPrintable(log.text());
        // Old and new place must both be locked, down to the deepest file. For trash and restore
        // the two keys have the same path and differ only in the trashed state.
        EXPECT_TRUE(locked(key(QStringLiteral("/d/sub/b.txt"), c.trashedTree))) << c.what;
        EXPECT_TRUE(locked(key(QString::fromLatin1(c.newLeaf), c.newTrashed))) << c.what;
        EXPECT_FALSE(generator.hasLockConflict());
    }
}

// A file that carries both flags must still give a move into the trash, and its new place there
// must be locked.
TEST_F(GenerateEventTest, TrashingClearsNameConflictAndVirtual)
{
    const quint32 file
        = row(QStringLiteral("/"), QStringLiteral("x.txt"), CDBFileFlag::NameConflict | CDBFileFlag::Virtual);
    QmLogCapture log;
    CGenerateEvent generator;
    generator.move(file, 0, QString(), CGenerateEvent::eMoveToTrash);
    // The captured log is printed on failure, since a refused move shows up as an assert there.
    ASSERT_EQ(generator.items().size(), 1) << qPrintable(log.text());
    EXPECT_TRUE(generator.items().first().event.getBool(CEventAttributeBase::AK_TargetTrashed));
    EXPECT_TRUE(locked(key(QStringLiteral("/x.txt"), true)));
}

// The conflicted versions are named only when the caller asks to resolve the conflict. The chosen
// v2 is not flagged, so the list holds v1 and v3, in that order.
TEST_F(GenerateEventTest, SetCurrentVersionNamesTheConflictedOnes)
{
    const quint32 file = row(QStringLiteral("/"), QStringLiteral("c.txt"), CDBFileFlag::VersionConflict);
    const quint32 v1 = version(file, 1, CDBVersionFlag::Conflicted);
    const quint32 v2 = version(file, 2);
    const quint32 v3 = version(file, 3, CDBVersionFlag::Conflicted);
    const QList<QByteArray> both{CDBVersion::getVersionByID(v1).getGlobalID(), CDBVersion::getVersionByID(v3).getGlobalID()};
    for (bool resolve : {true, false}) {
        CGenerateEvent generator;
        generator.setCurrentFileVersion(v2, resolve);
        ASSERT_EQ(generator.items().size(), 1);
        const CEvent& e = generator.items().first().event;
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_SetCurrentFileVersion));
        EXPECT_EQ(e.setCurrentFileVersion.getVersionGlobalID(), CDBVersion::getVersionByID(v2).getGlobalID());
        // Without resolve the attribute has to be absent altogether, not present with an empty
        // list.
        EXPECT_EQ(e.hasValue(CEventAttributeBase::AK_ConflictedVersionGlobalIDs), resolve);
        if (resolve) {
            EXPECT_EQ(e.setCurrentFileVersion.getConflictedVersionGlobalIDs(), both);
        }
    }
}

// Deleting a trashed folder for good gives events for versions and folders. Here a.txt has two
// versions left and b.txt one, which makes 3, and old and sub make 2 more. The chosen folder comes
// last, after its content.
TEST_F(GenerateEventTest, DeleteForGoodEmitsContentFirst)
{
    const int t = CDBFileFlag::Trashed;
    const quint32 folder = row(QStringLiteral("/"), QStringLiteral("old"), CDBFileFlag::Directory | t);
    const quint32 a = row(QStringLiteral("/old/"), QStringLiteral("a.txt"), t);
    version(a, 1);
    version(a, 2);
    version(a, 3, CDBVersionFlag::Deleted); // already deleted: no new event
    const quint32 b = row(QStringLiteral("/old/"), QStringLiteral("b.txt"), t);
    version(b, 1);
    row(QStringLiteral("/old/"), QStringLiteral("sub"), CDBFileFlag::Directory | t);
    // Not trashed, so deleteFinally has to refuse it further down.
    const quint32 live = fileWithVersion(QStringLiteral("/"), QStringLiteral("live.txt"));

    CGenerateEvent generator;
    generator.deleteFinally(folder);
    const QList<quint32> kinds = types(generator.items());
    EXPECT_EQ(kinds.count(CEvent::ET_DeleteFileVersion), 3);
    EXPECT_EQ(kinds.count(CEvent::ET_DeleteDirectory), 2);
    ASSERT_FALSE(generator.items().isEmpty());
    EXPECT_EQ(summary(generator.items().last().event), QStringLiteral("15 /old"));
    // The first item has to be a version's deletion, as its deleter and delete time are read here;
    // the deleter is the local device.
    const CEvent& first = generator.items().first().event;
    EXPECT_EQ(first.deleteFileVersion.getVersionDeleterID(), m_Space->getLocalDeviceGlobalID().toLatin1());
    EXPECT_TRUE(first.deleteFileVersion.getVersionDeleteTime().isValid());

    QmLogCapture log;
    generator.deleteFinally(live);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("ok && file.isValid() && file.isTrashed()")));
    // From here on the member lacks eFileDeleteFinally, so even a trashed file with a version is
    // refused.
    setRights(0x541);
    const quint32 other = row(QStringLiteral("/"), QStringLiteral("z.txt"), t);
    version(other, 1);
    generator.deleteFinally(other);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(space->getLocalUserRights() & CRightMap::eFileDeleteFinally)")));
    // Still 3 + 2 = 5: the two refused calls added nothing to the generator's list, and the files
    // themselves have no event beyond those of their versions.
    EXPECT_EQ(generator.items().size(), 5);
}

// One version may be deleted only if it is not current, not conflicted and not already deleted,
// and if the member has the right. Each refusal ends in the same actionAllowed assert, so the
// cases differ only in version and rights.
TEST_F(GenerateEventTest, DeleteOneVersionFollowsTheVersionActionState)
{
    quint32 current = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("v.txt"), 0, &current);
    // Not current although its number is higher: fileWithVersion makes version 1 current, and
    // version() does not change that.
    const quint32 old = version(file, 2);
    const quint32 conflicted = version(file, 3, CDBVersionFlag::Conflicted);
    const quint32 gone = version(file, 4, CDBVersionFlag::Deleted);
    struct Case
    {
        quint32 version;
        quint32 rights;
        bool allowed;
    };
    // The last case repeats the allowed version with fewer rights, so only the rights can cause
    // its refusal.
    const Case cases[] = {{old, 0xFFF, true}, {current, 0xFFF, false}, {conflicted, 0xFFF, false},
                          {gone, 0xFFF, false}, {old, 0x541, false}};
    for (const Case& c : cases) {
        setRights(c.rights);
        QmLogCapture log;
        CGenerateEvent generator;
        generator.deleteFileVersion(c.version);
        EXPECT_EQ(generator.items().size(), c.allowed ? 1 : 0) << c.version;
        // The assert must appear in the refused cases and must be missing in the allowed one.
        EXPECT_EQ(log.hasAssert(QStringLiteral("actionAllowed")), !c.allowed) << c.version;
        if (c.allowed) {
            EXPECT_EQ(generator.items().first().event.deleteFileVersion.getVersionGlobalID(),
                      CDBVersion::getVersionByID(c.version).getGlobalID());
        }
    }
}

// Called without an expiry time of its own, publishVersion takes the number of days from the
// setting. The event always carries expiry, flags and password in these cases, even where they are
// empty.
TEST_F(GenerateEventTest, PublishWithDefaultExpiryAndPassword)
{
    quint32 v = 0;
    fileWithVersion(QStringLiteral("/"), QStringLiteral("pub.txt"), 0, &v);
    // Kept so that the setting can be put back after the loop.
    const qint64 before = settings()->getInt(kSettingDefaultPublishExpiryDays);
    struct Case
    {
        int days;
        bool hasPassword;
        QString password;
        bool expiryNull;
        quint32 flags;
    };
    // A setting of 0 days gives an expiry attribute without a valid time. The last case asks for a
    // password but passes an empty one, which counts as no password: the flags stay 0.
    const Case cases[] = {
        {7, false, QString(), false, 0},
        {0, false, QString(), true, 0},
        {7, true, QStringLiteral("secret"), false, 1},
        {7, true, QString(), false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settings()->setSetting(kSettingDefaultPublishExpiryDays, c.days));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        CGenerateEvent generator;
        generator.publishVersion(v, false, QDateTime(), c.hasPassword, c.password);
        ASSERT_EQ(generator.items().size(), 1);
        const CEvent& e = generator.items().first().event;
        const CSetPublishDataEvent& p = e.setPublishData;
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_SetPublishData));
        EXPECT_TRUE(p.isPublished());
        EXPECT_EQ(p.getPublishName(), QStringLiteral("pub.txt"));
        EXPECT_EQ(p.getPublisherID(), m_Space->getLocalDeviceGlobalID().toLatin1());
        EXPECT_TRUE(p.hasPublishExpiryTime());
        // The attribute is there in all cases, so "no expiry" shows only in the time being
        // invalid.
        EXPECT_EQ(!p.getPublishExpiryTime().isValid(), c.expiryNull) << c.days;
        if (!c.expiryNull) {
            // There are 86400000 milliseconds in a day. The expiry is worked out a little after
            // now was taken, so the quotient is not exactly 7, and rounding absorbs the
            // difference.
            EXPECT_EQ(qRound64(double(now.msecsTo(p.getPublishExpiryTime())) / 86400000.0), 7);
        }
        EXPECT_TRUE(p.hasPublishFlags());
        EXPECT_EQ(p.getPublishFlags(), c.flags);
        EXPECT_TRUE(p.hasPublishPassword());
        EXPECT_EQ(p.getPublishPassword().isEmpty(), c.flags == 0);
        if (c.flags) {
            // The password must not stand in the event as plain text.
            EXPECT_FALSE(p.getPublishPassword().contains(c.password.toUtf8()));
        }
    }
    // The loop leaves 7 in the setting.
    ASSERT_TRUE(settings()->setSetting(kSettingDefaultPublishExpiryDays, qlonglong(before)));

    const quint32 empty = row(QStringLiteral("/"), QStringLiteral("empty.txt"), 0);
    // The last argument is the size: a version of 0 bytes cannot be published, while the default
    // of 10 could.
    const quint32 nothing = version(empty, 1, 0, 0);
    QmLogCapture log;
    CGenerateEvent generator;
    generator.publishVersion(nothing, false, QDateTime(), false, QString());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("version.getSize() > 0")));
    EXPECT_TRUE(generator.items().isEmpty());
}

// Works on an existing publication: changes to expiry and password, then its end, by version and
// by file, under different rights.
TEST_F(GenerateEventTest, PublicationChangesAndEndsWithTheirRights)
{
    quint32 v = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("shared.txt"), 0, &v);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The publication is stored directly in the database. Its name differs from the file's name
    // shared.txt, so the checks below can tell that events take the name from the publication.
    ASSERT_TRUE(CDBAPI().setPublishedVersion(spaceID(), file, v, m_Space->record().LocalDevice, now, QDateTime(), 0, 0,
                                             0, QDateTime(), QStringLiteral("shared-name")));
    {
        CGenerateEvent generator;
        // Each change carries only what it changes. The first call sets the expiry and leaves out
        // flags and password; the second passes an empty password, which removes the protection
        // with flags 0 and leaves out the expiry.
        generator.changePublication(v, true, now.addDays(3), false, QString());
        generator.changePublication(v, false, QDateTime(), true, QString());
        ASSERT_EQ(generator.items().size(), 2);
        const CSetPublishDataEvent& expiryOnly = generator.items().at(0).event.setPublishData;
        EXPECT_EQ(expiryOnly.getPublishName(), QStringLiteral("shared-name"));
        EXPECT_TRUE(expiryOnly.hasPublishExpiryTime());
        EXPECT_FALSE(generator.items().at(0).event.hasValue(CEventAttributeBase::AK_HasVersionPublishFlags));
        EXPECT_FALSE(generator.items().at(0).event.hasValue(CEventAttributeBase::AK_HasVersionPublishPassword));
        const CSetPublishDataEvent& unprotect = generator.items().at(1).event.setPublishData;
        EXPECT_FALSE(generator.items().at(1).event.hasValue(CEventAttributeBase::AK_HasVersionPublishExpiryTime));
        EXPECT_TRUE(unprotect.hasPublishFlags());
        EXPECT_EQ(unprotect.getPublishFlags(), 0u);
        QmLogCapture log;
        // With neither expiry nor password there is nothing to change, and the call is refused.
        generator.changePublication(v, false, QDateTime(), false, QString());
        EXPECT_TRUE(log.hasAssert(QStringLiteral("expiryTime || password")));
    }
    struct Case
    {
        quint32 rights;
        bool allowed;
    };
    // 0x400 is in all three values and is not enough alone; adding either 0x40 or 0x80 is, so one
    // of two rights suffices.
    const Case cases[] = {{0x400, false}, {0x440, true}, {0x480, true}};
    for (const Case& c : cases) {
        setRights(c.rights);
        // Both ways to end a publication must follow the same rights. No commit follows, so the
        // publication is still there for the next round.
        for (int byFile = 0; byFile < 2; ++byFile) {
            QmLogCapture log;
            CGenerateEvent generator;
            if (byFile)
                generator.unpublishFile(file);
            else
                generator.unpublishVersion(v);
            ASSERT_EQ(generator.items().size(), c.allowed ? 1 : 0) << c.rights;
            if (c.allowed) {
                const CSetPublishDataEvent& p = generator.items().first().event.setPublishData;
                EXPECT_TRUE(p.isUnPublished());
                EXPECT_EQ(p.getPublishName(), QStringLiteral("shared-name"));
            } else {
                // Only a part of the condition is searched for, up to the "||" that joins the two
                // rights.
                EXPECT_TRUE(log.count(QStringLiteral("CRightMap::eFilePublishVersion) ||")) > 0);
            }
        }
    }
}

// A version ID of 0 puts the comment on the Space as a whole; any other ID puts it on that version
// and locks the file's path.
TEST_F(GenerateEventTest, CommentsOnAVersionAndOnTheSpace)
{
    quint32 v = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("talk.txt"), 0, &v);
    {
        // A comment on the Space takes no path lock.
        CGenerateEvent generator;
        generator.comment(spaceID(), 0, QStringLiteral("hello all"), {});
        ASSERT_EQ(generator.items().size(), 1);
        // The missing version attribute is what marks a comment on the Space.
        EXPECT_FALSE(generator.items().first().event.hasValue(CEventAttributeBase::AK_VersionGlobalID));
        EXPECT_FALSE(locked(key(QStringLiteral("/"))));
    }
    // One generator takes both kinds of comment and then a removal, so the items are checked by
    // position: 0 on the version, 1 on the Space, 2 the removal.
    CGenerateEvent generator;
    generator.comment(spaceID(), v, QStringLiteral("looks good"), {QStringLiteral("bob@example.org")});
    generator.comment(spaceID(), 0, QStringLiteral("hello all"), {});
    ASSERT_EQ(generator.items().size(), 2);
    const CEvent& onVersion = generator.items().at(0).event;
    EXPECT_EQ(onVersion.setCommentData.getComment(), QStringLiteral("looks good"));
    EXPECT_EQ(onVersion.setCommentData.getVersionGlobalID(), CDBVersion::getVersionByID(v).getGlobalID());
    EXPECT_EQ(onVersion.setCommentData.getEmailUsers(), QStringList{QStringLiteral("bob@example.org")});
    EXPECT_TRUE(onVersion.setCommentData.isCommented());
    EXPECT_EQ(onVersion.setCommentData.getCommentGlobalID().size(), 32);
    const CEvent& onSpace = generator.items().at(1).event;
    EXPECT_FALSE(onSpace.hasValue(CEventAttributeBase::AK_VersionGlobalID));
    EXPECT_TRUE(locked(key(QStringLiteral("/talk.txt"))));

    quint32 stored = 0;
    // Stored directly with a known global ID. deleteComment gets only the database ID, so the
    // event can name COMMENTGID only after looking up the row.
    ASSERT_TRUE(CDBAPI().insertComment(spaceID(), file, v, m_Space->record().LocalDevice,
                                       QDateTime::currentDateTimeUtc(), QByteArray("COMMENTGID"),
                                       QStringLiteral("old"), &stored));
    generator.deleteComment(stored);
    ASSERT_EQ(generator.items().size(), 3);
    const CEvent& removal = generator.items().at(2).event;
    EXPECT_TRUE(removal.setCommentData.isUnCommented());
    EXPECT_EQ(removal.setCommentData.getCommentGlobalID(), QByteArray("COMMENTGID"));

    QmLogCapture log;
    // An empty text is refused for a comment on the Space, too.
    generator.comment(spaceID(), 0, QString(), {});
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!comment.isEmpty()")));
}

// A wiped out device must give no event for a move, a new folder, a comment or a publication,
// although the rights from SetUp would allow them.
TEST_F(GenerateEventTest, AWipedOutDeviceGeneratesNothing)
{
    quint32 v = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("w.txt"), 0, &v);
    regServer()->setDeviceWipedOut(true);
    CGenerateEvent generator;
    generator.move(file, 0, QStringLiteral("renamed.txt"), CGenerateEvent::eMove);
    generator.createDirectoryIn(m_RootID, QStringLiteral("n"), false);
    generator.comment(spaceID(), v, QStringLiteral("c"), {});
    generator.publishVersion(v, false, QDateTime(), false, QString());
    EXPECT_TRUE(generator.items().isEmpty());
    // The refused move must not leave a lock on the file either.
    EXPECT_FALSE(locked(key(QStringLiteral("/w.txt"))));
    // Set back before TearDown runs.
    regServer()->setDeviceWipedOut(false);
}

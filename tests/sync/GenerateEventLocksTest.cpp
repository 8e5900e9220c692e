// Path locks, commits and the checks that keep user actions safe.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "CSwitchBoard.h"
#include "GenerateEventTestUtil.h"
#include "QmLogCapture.h"
#include "QmTestChild.h"
#include "core/ITrashPurger.h"

// A path lock outlives the commit of the generator that took it and goes only when the group is
// finished in the Space's CGuiEventManager. A second generator that meets the lock loses its whole
// group, including items on paths nobody else holds.
TEST_F(GenerateEventTest, TwoGeneratorsOnOneFileConflictUntilTheFirstGroupEnds)
{
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("same.txt"));
    const quint32 other = fileWithVersion(QStringLiteral("/"), QStringLiteral("other.txt"));
    CGenerateEvent first;
    // A target of 0 leaves the entry in its folder, so this is a plain rename.
    first.move(file, 0, QStringLiteral("renamed.txt"), CGenerateEvent::eMove);
    ASSERT_EQ(first.items().size(), 1);
    const QMap<quint32, CGenerateEvent::EventItem> committed = first.commit();
    ASSERT_EQ(committed.size(), 1);

    CGenerateEvent second;
    // Queued first on a free path, so that the conflict below has something to discard.
    second.move(other, 0, QStringLiteral("moved.txt"), CGenerateEvent::eMove);
    ASSERT_EQ(second.items().size(), 1);
    second.move(file, 0, QStringLiteral("mine.txt"), CGenerateEvent::eMove);
    // The conflict discards what the group had and blocks it until commit.
    EXPECT_TRUE(second.hasLockConflict());
    EXPECT_TRUE(second.items().isEmpty());
    EXPECT_FALSE(locked(key(QStringLiteral("/other.txt"))));
    // other.txt is free again, but the group stays blocked: the call adds no item and takes no
    // lock.
    second.move(other, 0, QStringLiteral("again.txt"), CGenerateEvent::eMove);
    EXPECT_TRUE(second.items().isEmpty());
    EXPECT_FALSE(locked(key(QStringLiteral("/other.txt"))));
    // The empty commit is what clears the conflict. Without it the repeated move at the end would
    // be ignored like the one above.
    EXPECT_TRUE(second.commit().isEmpty());
    EXPECT_FALSE(second.hasLockConflict());

    // The first group ends: its locks go and the action can be repeated.
    QSignalSpy finished(CGuiEventManager::ofSpace(spaceID()).data(),
                        &CGuiEventManager::doGuiEventProcessingFinished);
    // The manager needs the committed items to know which events end; one item gives one finished
    // signal.
    CGuiEventManager::ofSpace(spaceID())->finishEvents(committed.values(), true);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(locked(key(QStringLiteral("/same.txt"))));
    second.move(file, 0, QStringLiteral("mine.txt"), CGenerateEvent::eMove);
    EXPECT_EQ(second.items().size(), 1);
    EXPECT_FALSE(second.hasLockConflict());
}

// Renaming a folder also touches the paths of what lies in it, so a lock held on a single inner
// file is enough to refuse the rename.
TEST_F(GenerateEventTest, FolderRenameWaitsForAPendingEventInside)
{
    const quint32 folder = row(QStringLiteral("/"), QStringLiteral("box"), CDBFileFlag::Directory);
    const quint32 inner = fileWithVersion(QStringLiteral("/box/"), QStringLiteral("in.txt"));
    CGenerateEvent pending;
    pending.move(inner, 0, QStringLiteral("in2.txt"), CGenerateEvent::eMove);
    const QMap<quint32, CGenerateEvent::EventItem> committed = pending.commit();
    ASSERT_EQ(committed.size(), 1);
    EXPECT_TRUE(CGuiEventManager::ofSpace(spaceID())->hasPendingGroups());

    CGenerateEvent rename;
    rename.move(folder, 0, QStringLiteral("crate"), CGenerateEvent::eMove);
    EXPECT_TRUE(rename.hasLockConflict());
    EXPECT_TRUE(rename.items().isEmpty());
    // Committing the blocked group resets the generator, which is then used again for the second
    // attempt.
    EXPECT_TRUE(rename.commit().isEmpty());

    CGuiEventManager::ofSpace(spaceID())->finishEvents(committed.values(), true);
    EXPECT_FALSE(CGuiEventManager::ofSpace(spaceID())->hasPendingGroups());
    rename.move(folder, 0, QStringLiteral("crate"), CGenerateEvent::eMove);
    // One event for the folder and one for the file inside it.
    EXPECT_EQ(rename.items().size(), 2);
}

TEST_F(GenerateEventTest, OneCommitServesTwoSpacesInAscendingOrder)
{
    // The fixture's own Space must have the higher ID, so that the order of creation and the order
    // of commit differ.
    const quint32 lowID = spaceID() - 50000;
    addSpace(lowID);
    const QString source = m_Outside.filePath(QStringLiteral("two.txt"));
    ASSERT_TRUE(qmWriteFile(source, "two"));
    CGenerateEvent generator;
    // Ours first, the lower Space second: the commit serves the lower first,
    // so its history row comes first.
    generator.newGuiFileVersion(spaceID(), CPath(QStringLiteral("/mine.txt")), CPath(source), false);
    generator.newGuiFileVersion(lowID, CPath(QStringLiteral("/theirs.txt")), CPath(source), false);
    ASSERT_EQ(generator.items().size(), 2);
    // Has to be read before the commit, which gives the generator a new group ID for whatever it
    // collects next.
    const QByteArray group = generator.getGroupGlobalID();
    const QMap<quint32, CGenerateEvent::EventItem> committed = generator.commit();
    ASSERT_EQ(committed.size(), 2);
    EXPECT_NE(generator.getGroupGlobalID(), group);
    // The map is sorted by its keys, which follow the order of creation, so the item made first is
    // still first here even though its history row was written second.
    const CGenerateEvent::EventItem mine = committed.first();
    const CGenerateEvent::EventItem theirs = committed.last();
    ASSERT_EQ(mine.spaceID, spaceID());
    ASSERT_EQ(theirs.spaceID, lowID);
    EXPECT_LT(theirs.event.getUInt(CEventAttributeBase::AK_HistoryID),
              mine.event.getUInt(CEventAttributeBase::AK_HistoryID));
    // Both Spaces record their part under the same group ID, each with its own event only.
    EXPECT_EQ(CGuiEventManager::ofSpace(spaceID())->pendingEvents(group).size(), 1);
    EXPECT_EQ(CGuiEventManager::ofSpace(lowID)->pendingEvents(group).size(), 1);

    // Ending the group in one Space keeps the other Space's locks.
    CGuiEventManager::ofSpace(lowID)->finishEvents({theirs}, true);
    EXPECT_FALSE(locked(key(QStringLiteral("/theirs.txt"), false, lowID)));
    EXPECT_TRUE(locked(key(QStringLiteral("/mine.txt"))));
}

// Cancelling committed items ends them like a failed run: each item is reported, the group is
// closed as failed and its locks are released.
TEST_F(GenerateEventTest, CancelledItemsEndAsFailedAndFreeTheirPaths)
{
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("c.txt"));
    CGenerateEvent generator;
    generator.move(file, 0, QString(), CGenerateEvent::eMoveToTrash);
    const QByteArray group = generator.getGroupGlobalID();
    const QMap<quint32, CGenerateEvent::EventItem> committed = generator.commit();
    ASSERT_EQ(committed.size(), 1);
    QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
    // Both spies have to be in place before cancelItems, since the counts are checked straight
    // after it with no event loop in between.
    QSignalSpy finished(manager.data(), &CGuiEventManager::doGuiEventProcessingFinished);
    QSignalSpy groupFinished(manager.data(), &CGuiEventManager::doGuiEventGroupProcessingFinished);
    EXPECT_EQ(manager->groupState(group), CGuiEventManager::eGroupOpen);
    CGenerateEvent::cancelItems(committed.values());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().at(0).toByteArray(), group);
    // The signal carries the group ID, the item's key in the committed map and the success flag,
    // in that order.
    EXPECT_EQ(finished.first().at(1).toUInt(), committed.firstKey());
    EXPECT_FALSE(finished.first().at(2).toBool());
    ASSERT_EQ(groupFinished.size(), 1);
    EXPECT_EQ(manager->groupState(group), CGuiEventManager::eGroupFailed);
    EXPECT_FALSE(locked(key(QStringLiteral("/c.txt"))));
    // A move to the trash locks two paths, the one the file leaves and the one it takes in the
    // trash; both have to be released.
    EXPECT_FALSE(locked(key(QStringLiteral("/c.txt"), true)));
}

// Two generators are alive at once, to show that they draw event IDs from one counter and that
// each sets and restores the busy cursor once.
TEST_F(GenerateEventTest, EventIDsAreUniqueAndTheBusyCursorFollowsTheGenerator)
{
    // Signals queued by earlier generators arrive first.
    QCoreApplication::processEvents();
    QSignalSpy set(CSwitchBoard::instance(), &CSwitchBoard::doSetOverrideCursor);
    QSignalSpy restore(CSwitchBoard::instance(), &CSwitchBoard::doRestoreOverrideCursor);
    QSet<quint32> ids;
    {
        // The inner scope ends both generators before the signals are counted; a restore belongs
        // to the end of a generator.
        CGenerateEvent a;
        CGenerateEvent b;
        for (int i = 0; i < 5; ++i) {
            // The calls alternate on purpose. With a counter per generator, a and b would number
            // their five events alike and the set would hold 5 IDs instead of 10.
            a.comment(spaceID(), 0, QStringLiteral("a%1").arg(i), {});
            b.comment(spaceID(), 0, QStringLiteral("b%1").arg(i), {});
        }
        for (const CGenerateEvent::EventItem& item : a.items() + b.items())
            ids.insert(item.event.getUInt(CEventAttributeBase::AK_EventID));
        EXPECT_NE(a.getGroupGlobalID(), b.getGroupGlobalID());
    }
    EXPECT_EQ(ids.size(), 10);
    // The cursor signals arrive through the event loop. The loop stops once both spies have two,
    // and the limit of 1000 rounds turns a missing signal into a failed check instead of a hang.
    for (int round = 0; round < 1000 && (set.size() < 2 || restore.size() < 2); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(set.size(), 2);
    EXPECT_EQ(set.first().at(0).value<Qt::CursorShape>(), Qt::BusyCursor);
    EXPECT_EQ(restore.size(), 2);
}

// Run only in a fresh process (below): the counter starts with the process.
TEST_F(GenerateEventTest, DISABLED_FirstEventOfTheProcess)
{
    // The DISABLED_ prefix keeps this test out of a normal run, where earlier tests would already
    // have moved the counter on.
    CGenerateEvent generator;
    generator.comment(spaceID(), 0, QStringLiteral("first"), {});
    ASSERT_EQ(generator.items().size(), 1);
    EXPECT_EQ(generator.items().first().event.getUInt(CEventAttributeBase::AK_EventID), 0u);
    // Zero is a real event ID, so its presence is checked apart from its value: an ID of 0 must
    // not be taken for a missing one.
    EXPECT_TRUE(generator.items().first().event.hasValue(CEventAttributeBase::AK_EventID));
}

TEST(GenerateEventRun, FirstEventOfARunHasIDZero)
{
    // The child process runs just this one test, so its generator is the first to draw an ID
    // there.
    EXPECT_TRUE(qmRunTestChild(QStringLiteral("GenerateEventTest.DISABLED_FirstEventOfTheProcess")));
}

// ---- What keeps locks from staying behind ---------------------------------------

TEST_F(GenerateEventTest, AGeneratorDroppedWithoutCommitFreesItsPaths)
{
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("drop.txt"));
    {
        // The block ends the generator with an uncommitted item; its destruction has to give back
        // what move locked.
        CGenerateEvent generator;
        generator.move(file, 0, QString(), CGenerateEvent::eMoveToTrash);
        ASSERT_EQ(generator.items().size(), 1);
        EXPECT_TRUE(locked(key(QStringLiteral("/drop.txt"))));
    }
    EXPECT_FALSE(locked(key(QStringLiteral("/drop.txt"))));
    // The target path in the trash was locked as well and must be free too, or the second attempt
    // below would meet a conflict.
    EXPECT_FALSE(locked(key(QStringLiteral("/drop.txt"), true)));
    CGenerateEvent again;
    again.move(file, 0, QString(), CGenerateEvent::eMoveToTrash);
    EXPECT_EQ(again.items().size(), 1);
    EXPECT_FALSE(again.hasLockConflict());
}

// Locks are taken when an event is generated, so a Space removed before the commit would leave its
// paths locked unless the commit releases them itself.
TEST_F(GenerateEventTest, ACommitFreesThePathsOfAVanishedSpace)
{
    const quint32 goneID = spaceID() + 600000;
    addSpace(goneID);
    const quint32 here = fileWithVersion(QStringLiteral("/"), QStringLiteral("stay.txt"));
    CGenerateEvent generator;
    // One item for the Space that goes and one for the Space that stays, to show that the loss of
    // one does not take the other along.
    generator.createDirectory(goneID, CPath(QStringLiteral("/lost")), false);
    generator.move(here, 0, QStringLiteral("stays.txt"), CGenerateEvent::eMove);
    ASSERT_EQ(generator.items().size(), 2);
    // The removal falls between generating and committing, when the path in that Space is already
    // locked.
    spaceManager()->removeSpace(goneID);
    const QMap<quint32, CGenerateEvent::EventItem> committed = generator.commit();
    ASSERT_EQ(committed.size(), 1);
    EXPECT_EQ(committed.first().spaceID, spaceID());
    EXPECT_FALSE(locked(key(QStringLiteral("/lost"), false, goneID)));
    // The surviving item keeps its lock after the commit, here on the new name of the renamed
    // file.
    EXPECT_TRUE(locked(key(QStringLiteral("/stays.txt"))));

    // Only a vanished Space: the whole group goes.
    addSpace(goneID + 1);
    generator.createDirectory(goneID + 1, CPath(QStringLiteral("/lost")), false);
    spaceManager()->removeSpace(goneID + 1);
    EXPECT_TRUE(generator.commit().isEmpty());
    EXPECT_FALSE(locked(key(QStringLiteral("/lost"), false, goneID + 1)));
}

// A folder move is all or nothing. When one descendant cannot be moved, the items already
// collected go too, even those of an earlier, unrelated call.
TEST_F(GenerateEventTest, AFolderMoveThatStopsAtADescendantCommitsNothing)
{
    const quint32 folder = row(QStringLiteral("/"), QStringLiteral("half"), CDBFileFlag::Directory);
    row(QStringLiteral("/half/"), QStringLiteral("a.txt"), 0);
    // A row without a creator cannot be described by a move event.
    row(QStringLiteral("/half/"), QStringLiteral("b.txt"), 0);
    // Clearing the creator directly in the table gives b.txt the state that stops the move, while
    // a.txt beside it stays movable.
    CDBQuery broken = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_file SET CreatorID = 0 WHERE Name = 'b.txt'"));
    ASSERT_TRUE(broken.execute());
    const quint32 earlier = fileWithVersion(QStringLiteral("/"), QStringLiteral("earlier.txt"));
    QmLogCapture log;
    CGenerateEvent generator;
    // This item is sound in itself; it is here to show that the failure below empties the whole
    // group and not just the part of the folder.
    generator.move(earlier, 0, QString(), CGenerateEvent::eMoveToTrash);
    generator.move(folder, 0, QString(), CGenerateEvent::eMoveToTrash);
    EXPECT_TRUE(log.text().contains(QStringLiteral("[Assert]")));
    EXPECT_TRUE(generator.items().isEmpty());
    EXPECT_FALSE(locked(key(QStringLiteral("/half"))));
    // The paths of descendants are checked in the trash too, since the move would have placed them
    // there.
    EXPECT_FALSE(locked(key(QStringLiteral("/half/a.txt"), true)));
    EXPECT_FALSE(locked(key(QStringLiteral("/earlier.txt"))));
    EXPECT_TRUE(generator.commit().isEmpty());
}

TEST_F(GenerateEventTest, NamesAndPathsThatLeaveTheirFolderAreRefused)
{
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("n.txt"));
    const QString source = m_Outside.filePath(QStringLiteral("in.txt"));
    ASSERT_TRUE(qmWriteFile(source, "x"));
    // A QString can hold a zero character in its middle, but the same name passed on as a C string
    // would end after the a.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QStringList badNames{QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                               QStringLiteral("a\\b"), nul};
    for (const QString& name : badNames) {
        QmLogCapture log;
        CGenerateEvent generator;
        generator.move(file, 0, name, CGenerateEvent::eMove);
        generator.createDirectoryIn(m_RootID, name, false);
        EXPECT_TRUE(generator.items().isEmpty()) << qPrintable(summaries(generator.items()).join(';'));
        // Two entries are expected, one from move and one from createDirectoryIn, so both calls
        // have to check the name themselves.
        EXPECT_EQ(log.count(QStringLiteral("isValidEntryName(")), 2);
    }
    // In order: a path that climbs out, one with a zero character, an empty one, the root itself,
    // and one that starts with a drive letter.
    const QList<CPath> badPaths{CPath(QStringLiteral("../up")), CPath(QStringLiteral("/x/") + nul), CPath(),
                                CPath(QStringLiteral("/")), CPath(QStringLiteral("C:/x"))};
    for (const CPath& path : badPaths) {
        QmLogCapture log;
        CGenerateEvent generator;
        generator.createDirectory(spaceID(), path, false);
        generator.newGuiFileVersion(spaceID(), path, CPath(source), false);
        EXPECT_TRUE(generator.items().isEmpty()) << qPrintable(path.toString());
        EXPECT_TRUE(log.hasAssert(QStringLiteral("isValidSpacePath(path)")));
        EXPECT_TRUE(log.hasAssert(QStringLiteral("isValidSpacePath(target)")));
    }
    {
        QmLogCapture log;
        CGenerateEvent generator;
        // Creating a folder needs a name, so the empty one is refused here, while move below
        // accepts it as keeping the old name.
        generator.createDirectoryIn(m_RootID, QString(), false);
        EXPECT_TRUE(generator.items().isEmpty());
        EXPECT_TRUE(log.hasAssert(QStringLiteral("isValidEntryName(name)")));
    }
    // An empty new name keeps the name.
    CGenerateEvent generator;
    generator.move(file, 0, QString(), CGenerateEvent::eMoveToTrash);
    ASSERT_EQ(generator.items().size(), 1);
    // A kept name is shown by the missing attribute, not by an empty value or a copy of the old
    // name.
    EXPECT_FALSE(generator.items().first().event.hasValue(CEventAttributeBase::AK_FileNewName));
}

// A source may not be a link, and a file inside a Space may be copied from but not imported with
// deletion, as that would remove the Space's own file.
TEST_F(GenerateEventTest, ImportSourcesAreRegularFilesOutsideTheSpaces)
{
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("i.txt"));
    const QString outside = m_Outside.filePath(QStringLiteral("real.txt"));
    ASSERT_TRUE(qmWriteFile(outside, "data"));
    const QString link = m_Outside.filePath(QStringLiteral("link.txt"));
    // encodeName turns the QString into the bytes the system uses for file names, which the plain
    // symlink call needs.
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(link).constData()), 0);
    writeFile(QStringLiteral("/inside.txt"), "space data");
    const QString inside = abs(QStringLiteral("/inside.txt"));
    // A link to a file inside the Space, from outside it.
    const QString linkIn = m_Outside.filePath(QStringLiteral("link-in.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(inside).constData(), QFile::encodeName(linkIn).constData()), 0);
    struct Case
    {
        QString source;
        bool deleteSource;
        bool accepted;
    };
    // The link is refused although it points to an acceptable file. inside appears twice with only
    // deleteSource changed, which turns the refusal into an acceptance.
    const Case cases[] = {
        {outside, true, true}, {link, false, false}, {linkIn, true, false},
        {inside, true, false}, {inside, false, true},
    };
    for (const Case& c : cases) {
        QmLogCapture log;
        // A new generator for each case: the uncommitted one of the round before is gone by then,
        // so its lock on /new.txt cannot cause a false refusal.
        CGenerateEvent generator;
        generator.newGuiFileVersion(spaceID(), CPath(QStringLiteral("/new.txt")), CPath(c.source), c.deleteSource);
        EXPECT_EQ(generator.items().size(), c.accepted ? 1 : 0) << qPrintable(c.source) << c.deleteSource;
        // The version import always deletes its source.
        CGenerateEvent version;
        version.importFileVersion(file, CPath(c.source));
        // For inside with deleteSource false the import above gives 1 item, but here true && false
        // expects 0, because this call would delete the source.
        EXPECT_EQ(version.items().size(), c.accepted && c.deleteSource ? 1 : 0) << qPrintable(c.source);
    }
    EXPECT_TRUE(QFileInfo::exists(inside));
}

TEST_F(GenerateEventTest, ExportTargetsAreAbsoluteFilePaths)
{
    quint32 v = 0;
    // An export is asked for by version and not by file, so the version's ID is collected through
    // v.
    fileWithVersion(QStringLiteral("/"), QStringLiteral("e.txt"), 0, &v);
    struct Case
    {
        QString target;
        bool accepted;
    };
    // The last row names the existing folder itself: an absolute path is not enough, it has to
    // lead to a file.
    const Case cases[] = {
        {m_Outside.filePath(QStringLiteral("out.txt")), true},
        {QStringLiteral("relative/out.txt"), false},
        {QStringLiteral("../out.txt"), false},
        {m_Outside.path(), false},
    };
    for (const Case& c : cases) {
        QmLogCapture log;
        CGenerateEvent generator;
        CPath target(c.target);
        generator.exportFileVersion(v, target);
        EXPECT_EQ(generator.items().size(), c.accepted ? 1 : 0) << qPrintable(c.target);
        // The assert has to appear exactly when the target is refused, so an accepted target must
        // leave no such entry.
        EXPECT_EQ(log.hasAssert(QStringLiteral("isValidExportTarget(target)")), !c.accepted) << qPrintable(c.target);
    }
}

TEST_F(GenerateEventTest, EmptyingTheTrashDeletesFoldersAfterTheirContent)
{
    const int t = CDBFileFlag::Trashed;
    // All rows get the same old time, so both ways of emptying select the same entries.
    const double old = 1500000000000.0;
    row(QStringLiteral("/"), QStringLiteral("top"), CDBFileFlag::Directory | t, old);
    row(QStringLiteral("/top/"), QStringLiteral("mid"), CDBFileFlag::Directory | t, old);
    version(row(QStringLiteral("/top/mid/"), QStringLiteral("deep.txt"), t, old), 1);
    version(row(QStringLiteral("/top/"), QStringLiteral("f.txt"), t, old), 1);
    version(row(QStringLiteral("/"), QStringLiteral("loose.txt"), t, old), 1);
    // The same rows serve both rounds because nothing is committed. The first generator ends with
    // its round and frees the paths for the second.
    for (int way = 0; way < 2; ++way) {
        CGenerateEvent generator;
        if (way == 0)
            generator.emptyTrash(spaceID());
        else
            generator.deleteTrashedBefore(spaceID(), QDateTime::currentDateTimeUtc());
        // The full path of each deleted entry, in event order.
        QStringList paths;
        for (const CGenerateEvent::EventItem& item : generator.items()) {
            const CEvent& e = item.event;
            if (e.getEventType() == CEvent::ET_DeleteDirectory) {
                paths << e.deleteDirectory.getFilePath() + e.deleteDirectory.getFileName();
            } else {
                // A file is deleted by version, and the event names only the version's global ID,
                // so the path has to be looked up from it.
                const CDBFile f = CDBFile::fromVersionGlobalID(e.deleteFileVersion.getVersionGlobalID());
                paths << f.getPath() + f.getName();
            }
        }
        // Two folders and three files with one version each make five events.
        ASSERT_EQ(paths.size(), 5) << way;
        for (const QString& folder : {QStringLiteral("/top"), QStringLiteral("/top/mid")}) {
            const int at = paths.indexOf(folder);
            ASSERT_GE(at, 0);
            for (int i = 0; i < paths.size(); ++i) {
                // The slash limits the match to entries below the folder and leaves out the folder
                // itself. For /top/mid this means deep.txt comes first, and /top has to wait for
                // /top/mid and f.txt.
                if (paths.at(i).startsWith(folder + QLatin1Char('/'))) {
                    EXPECT_LT(i, at) << qPrintable(paths.join(QLatin1Char(' ')));
                }
            }
        }
    }
    // Nothing older than the limit: nothing to do.
    CGenerateEvent generator;
    // The limit equals the time of the rows, and none is taken: an entry has to be strictly older.
    generator.deleteTrashedBefore(spaceID(), QDateTime::fromMSecsSinceEpoch(qint64(old), Qt::UTC));
    EXPECT_TRUE(generator.items().isEmpty());
}

TEST_F(GenerateEventTest, TheTrashExpiryPurgesThroughTheGenerator)
{
    const int t = CDBFileFlag::Trashed;
    version(row(QStringLiteral("/"), QStringLiteral("ancient.txt"), t, 1500000000000.0), 1);
    ITrashPurger* purger = ITrashPurger::hook();
    ASSERT_NE(purger, nullptr);
    QByteArray group;
    QVariantMap items;
    // No separate commit follows: when this returns true, the group is already open and the path
    // in the trash locked. The group ID and the items come back through the pointers and are
    // needed to withdraw them.
    ASSERT_TRUE(purger->buildFinalDeleteEvents(*m_Space, QDateTime::currentDateTimeUtc(), &group, &items));
    EXPECT_EQ(items.size(), 1);
    EXPECT_EQ(purger->groupState(*m_Space, group), int(ITrashPurger::eGroupOpen));
    EXPECT_TRUE(locked(key(QStringLiteral("/ancient.txt"), true)));
    purger->withdrawItems(*m_Space, items);
    // Withdrawn items leave the group failed, not unknown, and release the lock.
    EXPECT_EQ(purger->groupState(*m_Space, group), int(ITrashPurger::eGroupFailed));
    EXPECT_FALSE(locked(key(QStringLiteral("/ancient.txt"), true)));
    // Nothing old enough: nothing built.
    EXPECT_FALSE(purger->buildFinalDeleteEvents(*m_Space, QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC), &group,
                                                &items));
}

TEST_F(GenerateEventTest, TheRecordedGroupsAnswerTheScannerAndTheDownloads)
{
    // Another test may have taken the hook away.
    CGuiEventManager::registerHook();
    // The groups are reached through the interface here, while the results are compared with the
    // CGuiEventManager of the same Space.
    IGuiEventGroups* groups = IGuiEventGroups::hook();
    ASSERT_NE(groups, nullptr);
    EXPECT_FALSE(groups->hasPendingGroups(spaceID()));
    quint32 v = 0;
    fileWithVersion(QStringLiteral("/"), QStringLiteral("dl.txt"), 0, &v);
    CGenerateEvent generator;
    CPath target(m_Outside.filePath(QStringLiteral("dl-out.txt")));
    generator.exportFileVersion(v, target);
    const QMap<quint32, CGenerateEvent::EventItem> committed = generator.commit();
    ASSERT_EQ(committed.size(), 1);
    EXPECT_TRUE(groups->hasPendingGroups(spaceID()));
    const CEvent& event = committed.first().event;
    // Waiting parks the resource with the group of the event, from where parkedResource returns
    // it.
    EXPECT_TRUE(groups->waitForDownload(spaceID(), event, QByteArray("RES"), 5));
    EXPECT_EQ(CGuiEventManager::ofSpace(spaceID())->parkedResource(event.header.getEventGroupGlobalID()),
              QByteArray("RES"));
    // An event of no recorded group cannot wait, nor can one of another origin
    // be recorded.
    CEvent stranger = event;
    // The copy differs from the recorded event in its group ID alone, so the refusal can only come
    // from that.
    stranger.header.setEventGroupGlobalID(QByteArray("UNKNOWNGROUP"));
    EXPECT_FALSE(groups->waitForDownload(spaceID(), stranger, QByteArray("RES"), 5));
    CGenerateEvent::EventItem foreign = committed.first();
    // The item is otherwise the one already committed; only the origin changes, and addEvents then
    // returns nothing and logs an assert.
    foreign.event.header.setEventOrigin(CEventType::EO_Log);
    QmLogCapture log;
    EXPECT_TRUE(CGuiEventManager::ofSpace(spaceID())->addEvents({foreign}).isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("item.spaceID == spaceID && gui")));

    CGuiEventManager::ofSpace(spaceID())->finishEvents(committed.values(), true);
    EXPECT_FALSE(groups->hasPendingGroups(spaceID()));
    // The outcome of a group can still be asked for after it has ended, when it no longer counts
    // as pending.
    EXPECT_EQ(CGuiEventManager::ofSpace(spaceID())->groupState(event.header.getEventGroupGlobalID()),
              CGuiEventManager::eGroupSucceeded);
}

TEST_F(GenerateEventTest, TheCheckedImportStopsOnAWipedOutDevice)
{
    const QString source = m_Outside.filePath(QStringLiteral("checked.txt"));
    ASSERT_TRUE(qmWriteFile(source, "c"));
    // The round with false comes first and proves that the import works, so the empty result of
    // the second is due to the wiped state.
    for (bool wiped : {false, true}) {
        regServer()->setDeviceWipedOut(wiped);
        CGenerateEvent generator;
        generator.newGuiFileVersionChecked(spaceID(), CPath(QStringLiteral("/checked.txt")), CPath(source), false);
        EXPECT_EQ(generator.items().size(), wiped ? 0 : 1);
    }
    // Puts the flag back so that the wiped state does not outlast this test.
    regServer()->setDeviceWipedOut(false);
}

TEST_F(GenerateEventTest, AMoveNeedsAFolderOfTheSameSpaceOutsideTheMovedOne)
{
    const quint32 outer = row(QStringLiteral("/"), QStringLiteral("outer"), CDBFileFlag::Directory);
    const quint32 inner = row(QStringLiteral("/outer/"), QStringLiteral("inner"), CDBFileFlag::Directory);
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("plain.txt"));
    const quint32 otherID = spaceID() + 700000;
    addSpace(otherID);
    const quint32 foreign = row(QStringLiteral("/"), QStringLiteral("foreign"), CDBFileFlag::Directory, 0.0, otherID);
    // outer2 begins with the same letters as outer but lies beside it. A comparison of bare path
    // prefixes would wrongly count it as inside the moved folder.
    const quint32 sibling = row(QStringLiteral("/"), QStringLiteral("outer2"), CDBFileFlag::Directory);
    struct Case
    {
        quint32 entry;
        quint32 target;
        bool accepted;
    };
    // Refused are a folder moved into its own child, into itself or onto a file, and a target in
    // another Space. Moving into a sibling or into a folder lower down is fine when the target is
    // not part of what moves.
    const Case cases[] = {
        {outer, inner, false}, {outer, outer, false}, {outer, file, false},
        {file, foreign, false}, {outer, sibling, true}, {file, inner, true},
    };
    for (const Case& c : cases) {
        QmLogCapture log;
        CGenerateEvent generator;
        // Nothing is committed, so the locks end with each round and the same entries can be used
        // again in later rows.
        generator.move(c.entry, c.target, QString(), CGenerateEvent::eMove);
        EXPECT_EQ(generator.items().isEmpty(), !c.accepted) << c.entry << " into " << c.target;
        EXPECT_EQ(log.hasAssert(QStringLiteral("isValidMoveTarget(targetParent)")), !c.accepted);
    }
}

/*
 * Prepares a Space with rows in the database, so that tests can run the event generator on it and
 * check events and path locks. SetUp gives the local member full rights and inserts the root
 * folder; the helpers then add files and versions, and return database IDs that the generator's
 * methods take as arguments. Groups that a test commits stay pending in the GUI event manager
 * until finishAll ends them, which TearDown does for each Space. Helpers with a space argument use
 * the fixture's own Space when it is 0.
 */
#pragma once

// A Space with a real database and root folder for the user-action event
// generator: rows for folders, files and versions, the local member's rights,
// and the GUI event manager stand-in to finish groups with.

#include <QDateTime>
#include <QList>

#include "CSpacePathLockManager.h"
#include "SyncTestUtil.h"
#include "db/CDBVersionFlag.h"
#include "sync/CGenerateEvent.h"
#include "sync/CGuiEventManager.h"

class GenerateEventTest : public SyncTest
{
public:
    // The base class goes first, because setRights and row need m_Space and its local user and
    // device.
    void SetUp() override
    {
        SyncTest::SetUp();
        setRights(0xFFF);
        // The root is the row with an empty path and the name "/"; entries directly below it have
        // the path "/".
        m_RootID = row(QString(), QStringLiteral("/"), CDBFileFlag::Directory);
    }

    // Pending groups are ended while their Spaces are still registered; only then are the extra
    // Spaces removed and the base class torn down.
    void TearDown() override
    {
        finishAll(spaceID());
        for (const QSharedPointer<CSpace>& other : qAsConst(m_Others)) {
            finishAll(other->getSpaceID());
            spaceManager()->removeSpace(other->getSpaceID());
        }
        m_Others.clear();
        SyncTest::TearDown();
    }

    // Writes the rights to the database and then reloads the members, as the Space would otherwise
    // keep the old rights in memory. A failed ASSERT leaves only this helper, not the calling
    // test.
    void setRights(quint32 rights)
    {
        ASSERT_TRUE(CDBAPI().setUserStatusAndRights(m_Space->record().LocalUser, CSpaceUser::U_ACTIVE,
                                                    QDateTime::currentDateTimeUtc(), rights));
        ASSERT_TRUE(m_Space->loadMembers());
    }

    // A tbl_file row; flags beyond Visible as given, trashed rows with their
    // trasher and time.
    quint32 row(const QString& path, const QString& name, int flags, double trashTime = 0.0, quint32 space = 0,
                quint32 creator = 0)
    {
        const quint32 sid = space ? space : spaceID();
        // Without a creator the row belongs to the local device, which is also entered as the
        // trasher of a trashed row.
        const quint32 device = creator ? creator : m_Space->record().LocalDevice.load();
        const bool trashed = (flags & CDBFileFlag::Trashed) != 0;
        const bool folder = (flags & CDBFileFlag::Directory) != 0;
        // Folders get no global ID. Files get one from the running counter, so two rows with the
        // same path and name still differ.
        const QByteArray gid = folder ? QByteArray() : QByteArray("FG") + QByteArray::number(++m_Counter);
        quint32 id = 0;
        // Visible is added to any flags. A trashed row without a positive trashTime gets the fixed
        // default, and a live row gets 0.0 even if a time was passed.
        EXPECT_TRUE(CDBAPI().insertFile(sid, device, trashed ? device : 0, 0, 0, path, name, gid,
                                        1600000000000.0, trashed ? (trashTime > 0 ? trashTime : 1600000500000.0) : 0.0,
                                        0, flags | CDBFileFlag::Visible, 0, folder ? 0755 : 0644, &id));
        return id;
    }
    // Adds a version without making it current. The default size of 10 matters for publishing,
    // which refuses a size of 0.
    quint32 version(quint32 fileID, quint32 versionNo, int flags = 0, qint64 size = 10, quint32 space = 0)
    {
        quint32 id = 0;
        const QByteArray gid = QByteArray("VG") + QByteArray::number(++m_Counter);
        EXPECT_TRUE(CDBAPI().insertVersion(space ? space : spaceID(), fileID, 0, 0, m_Space->record().LocalDevice, 0,
                                           1600000001000.0, 0.0, 0.0, 0.0, size, versionNo, flags, QByteArray("fp"),
                                           gid, QByteArray("R") + gid, &id));
        return id;
    }
    // A file with one version that is current.
    quint32 fileWithVersion(const QString& path, const QString& name, int flags = 0, quint32* versionID = nullptr)
    {
        const quint32 id = row(path, name, flags);
        const quint32 v = version(id, 1);
        // The version needs the file's ID and the file needs the version's, so the link is set
        // after both rows exist.
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionID(id, v));
        if (versionID)
            *versionID = v;
        return id;
    }

    // A second Space of the same member, registered with the Space manager.
    QSharedPointer<CSpace> addSpace(quint32 id)
    {
        QSharedPointer<CSpace> space = qmMakeSpace(id, QStringLiteral("Other"));
        CSpaceRecord& r = space->record();
        r.Activated = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        // Only a path next to the main root; no folder is created for it here.
        r.SpaceRoot = CPath(m_Root.path() + QStringLiteral("-other"));
        CDBAPI api;
        quint32 address = 0;
        quint32 user = 0;
        quint32 device = 0;
        // Address, user and device are inserted in this order because each row needs the ID of the
        // one before. Names contain the Space's ID, so several Spaces can be added.
        EXPECT_TRUE(api.insertAddress(4711, QStringLiteral("alice%1").arg(id), QString(),
                                      QStringLiteral("alice%1@example.org").arg(id), 0, QString(), &address));
        EXPECT_TRUE(api.insertUser(id, address, CSpaceUser::U_ACTIVE, QDateTime::currentDateTimeUtc(), 0xFFF, &user));
        EXPECT_TRUE(api.insertDevice(user, QStringLiteral("A0000000000000000000000000000002"), 0, 1,
                                     QDateTime::currentDateTimeUtc(), 1, QStringLiteral("laptop"),
                                     QStringLiteral("linux"), &device));
        r.LocalUser = user;
        r.LocalDevice = device;
        // Members are loaded once the rows exist and the record names the local user and device,
        // and before the manager gets to know the Space.
        EXPECT_TRUE(space->loadMembers());
        spaceManager()->addSpace(space);
        // Remembered so that TearDown can finish its groups and remove it.
        m_Others << space;
        return space;
    }

    // Ends every recorded group of a Space as processed.
    static void finishAll(quint32 space, bool success = true)
    {
        QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(space);
        for (const QByteArray& group : manager->pendingGroups()) {
            QList<CGenerateEvent::EventItem> items;
            for (const CEvent& event : manager->pendingEvents(group)) {
                // The items are built anew from the recorded events, with just the Space's ID and
                // the event filled in.
                CGenerateEvent::EventItem item;
                item.spaceID = space;
                item.event = event;
                items << item;
            }
            manager->finishEvents(items, success);
        }
    }

    // "type path/name" of events, with the target for moves.
    static QString summary(const CEvent& e)
    {
        switch (e.getEventType()) {
        case CEvent::ET_MoveFile:
        case CEvent::ET_MoveDirectory:
            return QStringLiteral("%1 %2%3 -> %4%5 %6")
                .arg(e.getEventType())
                .arg(e.getString(CEventAttributeBase::AK_FilePath), e.getString(CEventAttributeBase::AK_FileName),
                     e.getString(CEventAttributeBase::AK_FileNewPath),
                     e.getString(CEventAttributeBase::AK_FileNewName),
                     e.getBool(CEventAttributeBase::AK_TargetTrashed) ? QStringLiteral("trashed")
                                                                       : QStringLiteral("-"));
        default:
            return QStringLiteral("%1 %2%3")
                .arg(e.getEventType())
                .arg(e.getString(CEventAttributeBase::AK_FilePath), e.getString(CEventAttributeBase::AK_FileName));
        }
    }
    static QStringList summaries(const QList<CGenerateEvent::EventItem>& items)
    {
        QStringList lines;
        for (const CGenerateEvent::EventItem& item : items)
            lines << summary(item.event);
        return lines;
    }
    // Keeps the order of the items, so a test can count types as well as check their sequence.
    static QList<quint32> types(const QList<CGenerateEvent::EventItem>& items)
    {
        QList<quint32> result;
        for (const CGenerateEvent::EventItem& item : items)
            result << item.event.getEventType();
        return result;
    }

    // The same path gives different keys for the trash and for the live tree, so tests must pass
    // the state they mean.
    CSpacePathKey key(const QString& path, bool trashed = false, quint32 space = 0) const
    {
        return CSpacePathKey(space ? space : spaceID(), CPath(path), trashed);
    }
    static bool locked(const CSpacePathKey& k) { return spacePathLockManager()->isLocked(k); }

    // Parent ID for folders that a test creates at the root.
    quint32 m_RootID = 0;
    QmTestDir m_Outside; // import sources and export targets, outside every Space
    QList<QSharedPointer<CSpace>> m_Others;
};

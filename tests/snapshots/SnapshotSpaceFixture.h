/*
 * Builds the database rows for snapshot tests and turns them into text that can be compared. The
 * usual path is makeSource, makeTarget, storeSourceForTarget and loadIntoTarget; after that
 * contentOf the target can be compared with m_SourceContent. makeSource must run before the store
 * and makeTarget before the load, since these work on the Space objects the make methods leave in
 * the members. Small static helpers insert one row each and return its ID, which the later rows
 * refer to.
 */
#pragma once

// Two Spaces in a real database with the program's schema: a source Space
// with members, devices, meta data, folders, files with versions, comments,
// publications, history and Space meta rows, and an empty target Space with
// only its creator and local member, as a joining device has it.

#include <memory>

#include <QCoreApplication>
#include <QDataStream>
#include <QSharedPointer>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include "CSettingData.h"
#include "CSettings.h"
#include "CTimeUtil.h"
#include "QmItemCacheCheck.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CUserManager.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "fs/CFile.h"
#include "snapshots/CSnapshot.h"

// gtest creates a new fixture object for each test, so IDs, Spaces and the database member are not
// shared between tests.
class SnapshotSpaceTest : public ::testing::Test
{
protected:
    // The login, the Space rows and the address rows must agree on this ID.
    static constexpr quint32 kRegistrationID = 9;
    // Milliseconds since the epoch. Rows add small offsets to it, so that times which a load swaps
    // or loses show up when contents are compared.
    static constexpr double kT0 = 1600000000000.0;

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(m_Database.isCreated());
        // Delivers events still queued from earlier work before the cache watch is created at the
        // end of SetUp.
        QCoreApplication::processEvents();
        settings()->setSetting(ESetting::DataPath, m_Database.path());
        // The name must be the one insertSpaceRow encrypts the URL and key for.
        regServer()->setLogin(kRegistrationID, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        m_ItemCacheWatch = std::make_unique<QmItemCacheWatch>();
    }

    void TearDown() override
    {
        // Rows written by loads and stores reached the item cache.
        QCoreApplication::processEvents();
        // Checked before the Spaces are forgotten, so that what forgetting them does to the cache
        // stays outside the check.
        m_ItemCacheWatch->check();
        m_ItemCacheWatch.reset();
        // The manager is not part of the fixture; a Space left in it could still be found by a
        // later test.
        for (quint32 id : qAsConst(m_Registered))
            spaceManager()->forgetSpace(id);
        m_Registered.clear();
        QCoreApplication::processEvents();
        // These IDs must match the ones makeSource, makeTarget and targetFile use, or files of one
        // test would remain for the next.
        CSnapshot::cleanupSnapshotDir("SOURCE0000000000000000000000000A", true);
        CSnapshot::cleanupSnapshotDir("TARGET0000000000000000000000000B", true);
        regServer()->setLogin(0, QString(), QString(), 0);
        settings()->resetSetting(ESetting::DataPath);
    }

    // The ASSERT macros return from the function and so need a void one. Helpers that return a
    // value use EXPECT and carry on after a failure.
    quint32 insertSpaceRow(const QByteArray& globalID, quint32 phase)
    {
        QByteArray url;
        QByteArray key;
        EXPECT_TRUE(CUserDataCrypter(QStringLiteral("alice")).encrypt("https://1@host.example/s", url));
        EXPECT_TRUE(CUserDataCrypter(QStringLiteral("alice")).encrypt(QByteArray(32, 'k').toBase64(), key));
        quint32 id = 0;
        bool duplicate = false;
        // The global ID is part of the root path, which gives the two Spaces different root
        // folders.
        EXPECT_TRUE(CDBAPI().insertSpace(&id, &duplicate, kRegistrationID, phase, 0, CSpace::M_Normal, 0,
            QStringLiteral("Reports"), url, globalID, m_Database.path() + QStringLiteral("/root-") + globalID,
            QString(), 3600, key, 17, QByteArray("depot"), 8388608,
            QDateTime::fromMSecsSinceEpoch(qint64(kT0), Qt::UTC), 0));
        return id;
    }

    // Builds the Space object from rows that must already be there: first its own row, then its
    // members. It is registered with the manager last, when it is fully loaded.
    QSharedPointer<CSpace> loadSpace(quint32 id)
    {
        QSharedPointer<CSpace> space = QSharedPointer<CSpace>::create(id);
        CDBQuery row = CDBAPI().getSpace(id);
        EXPECT_TRUE(row.next());
        EXPECT_TRUE(space->loadFromDB(row));
        space->loadMembers();
        space->record().Activated = true;
        space->record().TransferEnabled = true;
        spaceManager()->addSpace(space);
        // Remembered so that TearDown can take the Space out of the manager again.
        m_Registered << id;
        return space;
    }

    // Finds the address or inserts it. Alice is a member of both Spaces, and her second member row
    // reuses the address row of the first.
    static quint32 address(const QString& name)
    {
        const quint32 known = lookupAddress(name);
        if (known)
            return known;
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertAddress(kRegistrationID, name, QStringLiteral("reg.example"),
                                           name + QStringLiteral("@example.org"), 0, QString(), &id));
        return id;
    }

    static quint32 lookupAddress(const QString& name)
    {
        // The name alone identifies an address here, as address() uses the same server for all of
        // them.
        CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("SELECT ID FROM tbl_addressbook WHERE UserRegName = ?"));
        q.bindString(0, name);
        // A failed query gives 0 just like a missing row, and address() then tries to insert.
        return q.execute() && q.next() ? q.value(0).toUInt() : 0;
    }

    static quint32 member(quint32 spaceID, const QString& name, quint32 rights, double join)
    {
        quint32 id = 0;
        // The other two set times are derived from the join time, one second before and five
        // seconds after it. For bob, who joins at kT0 + 10, they are kT0 - 990 and kT0 + 5010.
        EXPECT_TRUE(CDBAPI().insertUserWithTimes(spaceID, address(name), 2, msecsToDateTime(join, true), QDateTime(),
            msecsToDateTime(join - 1000, true), QDateTime(), msecsToDateTime(join + 5000, true), rights, &id));
        return id;
    }

    static quint32 device(quint32 userID, const QString& globalID, const QString& name)
    {
        quint32 id = 0;
        // The number 40 + userID follows the member and not the device: both devices of a member
        // with row ID 2 get 42.
        EXPECT_TRUE(CDBAPI().insertDeviceWithTimes(userID, globalID, 2, 40 + userID, msecsToDateTime(kT0, true),
            QDateTime(), QDateTime(), msecsToDateTime(kT0 + 9000, true), 1, name, QStringLiteral("linux"), &id));
        return id;
    }

    // The creator and trasher are row IDs of devices, not of members; contentOf looks them up in
    // tbl_device.
    static quint32 entry(quint32 spaceID, quint32 creator, const QString& path, const QString& name, int flags,
                         quint32 versionNo, quint32 trasher = 0)
    {
        quint32 id = 0;
        // The global ID is made of path and name, such as F-/Docs/a.txt, so two entries with the
        // same path and name would collide. A trash time is set if there is a trasher, otherwise
        // it stays 0.
        EXPECT_TRUE(CDBAPI().insertFile(spaceID, creator, trasher, 0, versionNo, path, name,
            QByteArray("F-") + path.toUtf8() + name.toUtf8(), kT0 + 100, trasher ? kT0 + 200 : 0.0, 0, flags, 0x20,
            flags & CDBFileFlag::Directory ? 0x7055 : 0x6044, &id));
        return id;
    }

    static quint32 version(quint32 spaceID, quint32 fileID, quint32 parent, quint32 creator, qint64 size,
                           quint32 versionNo, const QByteArray& globalID)
    {
        quint32 id = 0;
        // Times and fingerprint follow from the version number: version 2 gets kT0 + 2, kT0 + 52
        // and sixteen times the letter c. The resource ID is the global ID with R- in front, which
        // the history row for VA2 in makeSource repeats.
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID, fileID, parent, 0, creator, 0, kT0 + versionNo, 0.0, 0.0,
            kT0 + 50 + versionNo, size, versionNo, 0x2, QByteArray(16, char('a' + versionNo)), globalID,
            QByteArray("R-") + globalID, &id));
        return id;
    }

    // The source Space: alice (creator, owner, local), bob and carol with
    // devices and meta data; /Docs, /Docs/Sub, a trashed /Old, a virtual
    // /Virt; files with versions, one above 4 GiB; comments; publications,
    // one expired; history in finished and unfinished states; Space meta
    // rows, more than 4000 of them.
    void makeSource(int spaceMetaRows = 4001)
    {
        m_Source = insertSpaceRow("SOURCE0000000000000000000000000A", CSpace::P_ACTIVE);
        // One transaction covers the rows below. A failing ASSERT leaves the method before the
        // commit, and m_SourceSpace then stays null.
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        const quint32 alice = member(m_Source, QStringLiteral("alice"), 0xFFF, kT0);
        const quint32 bob = member(m_Source, QStringLiteral("bob"), 0x541, kT0 + 10);
        const quint32 carol = member(m_Source, QStringLiteral("carol"), 0x1, kT0 + 20);
        m_SourceAliceDevice = device(alice, QStringLiteral("DEVALICE00000000000000000000000A"), QStringLiteral("a"));
        const quint32 bobDevice = device(bob, QStringLiteral("DEVBOB0000000000000000000000000B"), QStringLiteral("b1"));
        device(bob, QStringLiteral("DEVBOB0000000000000000000000000C"), QStringLiteral("b2"));
        device(carol, QStringLiteral("DEVCAROL000000000000000000000000"), QStringLiteral("c"));
        quint32 metaID = 0;
        ASSERT_TRUE(CDBAPI().insertUserMeta(bob, QStringLiteral("color"), QStringLiteral("blue"), &metaID));
        ASSERT_TRUE(CDBAPI().insertUserMeta(carol, QStringLiteral("color"), QStringLiteral("red"), &metaID));
        // The Space row refers to its members and its local device, so these columns can be filled
        // in once those rows have IDs.
        ASSERT_TRUE(CDBAPI().setSpaceColumn(m_Source, QStringLiteral("SpaceCreator"), alice));
        ASSERT_TRUE(CDBAPI().setSpaceColumn(m_Source, QStringLiteral("SpaceOwner"), alice));
        ASSERT_TRUE(CDBAPI().setSpaceColumn(m_Source, QStringLiteral("LocalUser"), alice));
        ASSERT_TRUE(CDBAPI().setSpaceColumn(m_Source, QStringLiteral("LocalDevice"), m_SourceAliceDevice));

        const int dir = CDBFileFlag::Directory | CDBFileFlag::Visible;
        entry(m_Source, m_SourceAliceDevice, QStringLiteral("/"), QStringLiteral("Docs"), dir, 0);
        entry(m_Source, bobDevice, QStringLiteral("/Docs/"), QStringLiteral("Sub"), dir, 0);
        // Passing a trasher as well as the flag gives the entry a trash time.
        entry(m_Source, bobDevice, QStringLiteral("/"), QStringLiteral("Old"), dir | CDBFileFlag::Trashed, 0, bobDevice);
        entry(m_Source, bobDevice, QStringLiteral("/"), QStringLiteral("Virt"), dir | CDBFileFlag::Virtual, 0);
        const quint32 a = entry(m_Source, m_SourceAliceDevice, QStringLiteral("/Docs/"), QStringLiteral("a.txt"),
                                CDBFileFlag::Visible, 2);
        // File and versions refer to each other. The file row goes in first, the versions take its
        // ID, and setFileCurrentVersionID then closes the circle.
        const quint32 a1 = version(m_Source, a, 0, m_SourceAliceDevice, 10, 1, "VA1");
        const quint32 a2 = version(m_Source, a, a1, bobDevice, 20, 2, "VA2");
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(a, a2));
        const quint32 big = entry(m_Source, bobDevice, QStringLiteral("/Docs/Sub/"), QStringLiteral("big.bin"),
                                  CDBFileFlag::Visible, 1);
        // More than the 4294967295 that 32 bits can hold, so a narrowed size changes the content.
        const quint32 b1 = version(m_Source, big, 0, bobDevice, 5000000000LL, 1, "VB1");
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(big, b1));
        // A file with no version row and version number 0; contentOf lists such an entry only if
        // the lowest bit of its flags is set.
        entry(m_Source, bobDevice, QStringLiteral("/"), QStringLiteral("never.txt"), CDBFileFlag::Visible, 0);
        quint32 id = 0;
        ASSERT_TRUE(CDBAPI().insertComment(m_Source, a, a2, bobDevice, msecsToDateTime(kT0 + 7, true), "C1",
                                           QStringLiteral("looks good"), &id));
        // Published without an expiry time, unlike the next one.
        ASSERT_TRUE(CDBAPI().setPublishedVersion(m_Source, a, a2, bobDevice, msecsToDateTime(kT0 + 8, true),
            QDateTime(), 1, 3, 0, QDateTime(), QStringLiteral("share-a")));
        // Expires at kT0 + 10, that is 1600000000010, which is below the limit of 1700000000000 in
        // contentOf, so this publication does not count as shared content.
        ASSERT_TRUE(CDBAPI().setPublishedVersion(m_Source, big, b1, bobDevice, msecsToDateTime(kT0 + 9, true),
            msecsToDateTime(kT0 + 10, true), 0, 3, 0, QDateTime(), QStringLiteral("expired")));
        // Statuses 710 and 520 of this row and the next are the two that contentOf selects.
        ASSERT_TRUE(CDBAPI().insertHistory(m_Source, 1, 6, 710, 20, "R-VA2", QStringLiteral("Reports"),
            QStringLiteral("bob"), QStringLiteral("a.txt"), QStringLiteral("v2"), a, a2, &id, kT0 + 11, kT0 + 12));
        ASSERT_TRUE(CDBAPI().insertHistory(m_Source, 1, 11, 520, 0, QByteArray(), QStringLiteral("Reports"),
            QStringLiteral("carol"), QStringLiteral("joined"), QString(), 0, 0, &id, kT0 + 13, kT0 + 14));
        // Status 100 is not among those contentOf selects, so this unfinished entry is missing
        // from the expected content.
        ASSERT_TRUE(CDBAPI().insertHistory(m_Source, 1, 6, 100, 0, QByteArray(), QStringLiteral("Reports"),
            QStringLiteral("bob"), QStringLiteral("pending"), QString(), a, 0, &id, kT0 + 15, kT0 + 16));
        // Names are padded to five digits, from m00000 with value v0 up to m04000 with v4000 for
        // the default count.
        for (int i = 0; i < spaceMetaRows; ++i)
            ASSERT_TRUE(CDBAPI().setSpaceMeta(m_Source, QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0')),
                                              QStringLiteral("v%1").arg(i), 1));
        // Type 0 instead of 1, so contentOf does not count this row as shared.
        ASSERT_TRUE(CDBAPI().setSpaceMeta(m_Source, QStringLiteral("local"), QStringLiteral("x"), 0));
        ASSERT_TRUE(guard.commit());
        // address() inserted rows directly into the database, so the address book is read again
        // before loadSpace loads the members.
        userManager()->loadAddressBook();
        m_SourceSpace = loadSpace(m_Source);
    }

    // The target Space: only alice, its creator and local member, with her
    // local device.
    void makeTarget(const QString& localDevice = QStringLiteral("DEVTARGET000000000000000000000B"))
    {
        // The default device ID is the one contentOf leaves out. A test that passes another ID
        // will find that device in the target's content.
        m_Target = insertSpaceRow("TARGET0000000000000000000000000B", CSpace::P_JOINING_FROM_SNAPSHOT);
        // Rights and join time differ from alice's in the source, so the two contents can be equal
        // only after a load has replaced them.
        const quint32 alice = member(m_Target, QStringLiteral("alice"), 0x541, kT0 + 99);
        m_TargetAlice = alice;
        m_TargetDevice = device(alice, localDevice, QStringLiteral("t"));
        ASSERT_TRUE(CDBAPI().setSpaceColumn(m_Target, QStringLiteral("SpaceCreator"), alice));
        ASSERT_TRUE(CDBAPI().setSpaceColumn(m_Target, QStringLiteral("LocalUser"), alice));
        ASSERT_TRUE(CDBAPI().setSpaceColumn(m_Target, QStringLiteral("LocalDevice"), m_TargetDevice));
        userManager()->loadAddressBook();
        m_TargetSpace = loadSpace(m_Target);
    }

    // Global IDs of files, versions and comments are unique in a database:
    // the rows of the source go once its snapshot is made, as if the target
    // were another device. Their content stays in m_SourceContent.
    void wipeSourceEntries()
    {
        // Must come before the deletes, which remove rows that contentOf reads.
        m_SourceContent = contentOf(m_Source);
        // Members, devices, meta data and history of the source stay. After this, contentOf the
        // source no longer gives its full content.
        for (const char* table : {"tbl_file", "tbl_version", "tbl_comment", "tbl_publishedversion"}) {
            // A table name cannot be a bound value, so it is put into the text, while the Space ID
            // is bound.
            CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM %1 WHERE SpaceID = ?").arg(QLatin1String(table)));
            q.bind(0, m_Source);
            EXPECT_TRUE(q.execute());
        }
    }

    // Stores the source and copies the file to the target's snapshot folder
    // under the same ID; returns the ID.
    QByteArray storeSourceForTarget()
    {
        // Needs makeSource first, which sets m_SourceSpace.
        CSnapshot snapshot(m_SourceSpace.data());
        EXPECT_TRUE(snapshot.store());
        const QByteArray id = snapshot.getSnapshotID();
        writeTargetFile(id, readFile(snapshot.getFilePath()));
        // The store has read the rows by now and the file is copied, so they can go.
        wipeSourceEntries();
        return id;
    }

    // A file that cannot be opened fails the test and is returned as empty bytes.
    static QByteArray readFile(const CPath& path)
    {
        QFile file(path.toString());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    CPath targetFile(const QByteArray& id) const
    {
        CPath dir = CSnapshot::snapshotDirectory("TARGET0000000000000000000000000B");
        // Creates the folder, so that writeTargetFile can open a file in it even if the target has
        // no snapshot yet.
        QDir().mkpath(dir.toString());
        dir.append(QString::fromLatin1(id));
        return dir;
    }

    void writeTargetFile(const QByteArray& id, const QByteArray& bytes) const
    {
        QFile file(targetFile(id).toString());
        // Truncating lets a test replace a snapshot by shorter bytes without leaving the tail of
        // the old file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    bool loadIntoTarget(const QByteArray& id)
    {
        // Every row before the load is cached: what the load changes must
        // leave the cache.
        qmFillItemCache();
        CSnapshot snapshot(m_TargetSpace.data());
        // The result is handed back without a check, so a test can also expect a load to fail.
        return snapshot.load(id);
    }

    // Runs a query whose single placeholder is the Space ID and returns one text per row, with the
    // fields joined by a bar.
    static QStringList rows(const QString& sql, quint32 spaceID)
    {
        QStringList out;
        CDBQuery q = CDBQuery::makeCachedQuery(sql);
        q.bind(0, spaceID);
        EXPECT_TRUE(q.execute()) << sql.toStdString();
        while (q.next()) {
            // NULL becomes the text 0, which is also what QVariant makes of the double 0.0, so
            // both forms compare as equal.
            QStringList fields;
            // A missing time is stored as NULL by some writers and 0.0 by others.
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("0") : q.value(i).toString());
            out << fields.join(QLatin1Char('|'));
        }
        // The queries have no ORDER BY and the row IDs of two Spaces differ, so sorting is what
        // makes the lists comparable.
        out.sort();
        return out;
    }

    // The shared content of a Space, with every row ID replaced by what it
    // names, so that two Spaces compare modulo IDs. The target's own local
    // device is left out.
    QStringList contentOf(quint32 spaceID) const
    {
        // Each query starts with a literal such as 'user', which marks the kind of row in a
        // failure text. The groups are appended in a fixed order and sorted within themselves.
        QStringList out;
        // The %1 takes the column that holds a device row ID. The finished subselect is then put
        // into a larger query, so it must contain no further place marker.
        const QString deviceName = QStringLiteral("(SELECT DeviceGlobalID FROM tbl_device WHERE ID = %1)");
        out << rows(QStringLiteral("SELECT 'user', a.UserRegName, u.UserStatus, u.UserRights, u.JoinTime, u.LeaveTime, "
                                   "u.InviteTime, u.KickTime, u.LastActiveTime FROM tbl_user u JOIN tbl_addressbook a "
                                   "ON a.ID = u.AddressID WHERE u.UserSpaceID = ?"), spaceID);
        out << rows(QStringLiteral("SELECT 'device', a.UserRegName, d.DeviceGlobalID, d.DeviceStatus, d.RegServerDeviceID, "
                                   "d.JoinTime, d.LeaveTime, d.KickTime, d.LastActiveTime, d.DeviceCatagory, "
                                   "d.DeviceName, d.DeviceType FROM tbl_device d JOIN tbl_user u ON u.ID = "
                                   "d.DeviceUserID JOIN tbl_addressbook a ON a.ID = u.AddressID WHERE u.UserSpaceID = ? "
                                   "AND d.DeviceGlobalID != 'DEVTARGET000000000000000000000B'"), spaceID);
        out << rows(QStringLiteral("SELECT 'meta', a.UserRegName, m.UserMetaName, m.UserMetaValue FROM tbl_usermeta m "
                                   "JOIN tbl_user u ON u.ID = m.MetaUserID JOIN tbl_addressbook a ON a.ID = u.AddressID "
                                   "WHERE u.UserSpaceID = ?"), spaceID);
        // The first arg fills %1 with the creator and the second fills %2 with the trasher. An ID
        // that matches no device or version gives NULL, which rows() turns into 0.
        out << rows(QStringLiteral("SELECT 'file', f.Path, f.Name, f.Flags, f.GlobalID, f.CreateTime, f.TrashTime, "
                                   "f.VersionNo, f.Attributes, f.Permissions, %1, %2, (SELECT GlobalID FROM tbl_version "
                                   "WHERE ID = f.CurrentVersionID) FROM tbl_file f WHERE f.SpaceID = ? AND f.Path != '' "
                                   "AND (f.VersionNo > 0 OR (f.Flags & 1))")
                        .arg(deviceName.arg(QStringLiteral("f.CreatorID")), deviceName.arg(QStringLiteral("f.TrasherID"))),
                    spaceID);
        // The parent is named by its global ID; a first version has parent 0, finds no row and
        // ends up as 0 in the text.
        out << rows(QStringLiteral("SELECT 'version', (SELECT GlobalID FROM tbl_file WHERE ID = v.FileID), v.GlobalID, "
                                   "(SELECT GlobalID FROM tbl_version WHERE ID = v.ParentVersionID), v.Size, v.Flags, "
                                   "v.Fingerprint, v.ResourceID, v.VersionNo, v.CreateTime, v.AddedToSpaceTime, %1 "
                                   "FROM tbl_version v WHERE v.SpaceID = ?")
                        .arg(deviceName.arg(QStringLiteral("v.CreatorID"))),
                    spaceID);
        out << rows(QStringLiteral("SELECT 'comment', c.GlobalID, c.Comment, c.CreateTime, %1 FROM tbl_comment c "
                                   "WHERE c.SpaceID = ?").arg(deviceName.arg(QStringLiteral("c.CreatorID"))), spaceID);
        // Expiry is compared with a fixed time and not with the clock, so the result does not
        // depend on when the test runs.
        out << rows(QStringLiteral("SELECT 'publication', p.PublishName, p.PublishTime, p.ExpiryTime, p.PublishFlags, "
                                   "(SELECT GlobalID FROM tbl_version WHERE ID = p.VersionID) FROM tbl_publishedversion p "
                                   "WHERE p.SpaceID = ? AND p.DeleteTime = 0.0 AND (p.ExpiryTime = 0.0 OR p.ExpiryTime > "
                                   "1700000000000.0)"), spaceID);
        // File and version are replaced by their global IDs, and a history row that names neither
        // gets 0 for both.
        out << rows(QStringLiteral("SELECT 'history', h.Event, h.Status, h.Size, h.ResourceID, h.SpaceName, h.UserName, "
                                   "h.Subject, h.Details, h.StartTime, h.LastActiveTime, (SELECT GlobalID FROM tbl_file "
                                   "WHERE ID = h.HistFileID), (SELECT GlobalID FROM tbl_version WHERE ID = "
                                   "h.HistVersionID) FROM tbl_history h WHERE h.SpaceID = ? AND h.Status IN (520, 710)"),
                    spaceID);
        out << rows(QStringLiteral("SELECT 'spacemeta', SpaceMetaName, SpaceMetaValue FROM tbl_spacemeta WHERE "
                                   "SpaceID = ? AND Type = 1"), spaceID);
        // Creator and owner are member row IDs, so they are followed through the member to the
        // address name, which is the same in both Spaces.
        out << rows(QStringLiteral("SELECT 'space', s.ServerVersionCount, (SELECT a.UserRegName FROM tbl_user u JOIN "
                                   "tbl_addressbook a ON a.ID = u.AddressID WHERE u.ID = s.SpaceCreator), (SELECT "
                                   "a.UserRegName FROM tbl_user u JOIN tbl_addressbook a ON a.ID = u.AddressID WHERE "
                                   "u.ID = s.SpaceOwner) FROM tbl_space s WHERE s.ID = ?"), spaceID);
        return out;
    }

    // Returns -1 if the query fails, so that a failure is not taken for an empty table.
    static int count(const QString& table, const QString& spaceColumn, quint32 spaceID)
    {
        CDBQuery q = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, spaceColumn));
        q.bind(0, spaceID);
        return q.execute() && q.next() ? q.value(0).toInt() : -1;
    }

    // Declared first, so it is destroyed after the other members, among them the Spaces and the
    // cache watch.
    QmTestDatabase m_Database{QmTestDatabase::eFullSchema};
    QList<quint32> m_Registered;
    std::unique_ptr<QmItemCacheWatch> m_ItemCacheWatch;
    // Row IDs stay 0 until makeSource or makeTarget has run.
    quint32 m_Source = 0;
    quint32 m_Target = 0;
    quint32 m_SourceAliceDevice = 0;
    quint32 m_TargetAlice = 0;
    quint32 m_TargetDevice = 0;
    // Set as the last step of makeSource, after the commit; m_TargetSpace is likewise the last
    // step of makeTarget.
    QSharedPointer<CSpace> m_SourceSpace;
    QSharedPointer<CSpace> m_TargetSpace;
    // Filled by wipeSourceEntries and empty before it; the expected value for contentOf the target
    // after a load.
    QStringList m_SourceContent;
};

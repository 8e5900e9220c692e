// Which row an event gives, and the entry operations that make the rows.
#include "HistoryTestUtil.h"

#include <functional>

#include <QDomDocument>

namespace {
// Stands between the old and the new path in the subject of a move or a renaming.
const QString kHistoryArrow = QString(QChar(0x2794));

// Gives an empty text for a missing element as well as for details that are no valid XML. An
// expected empty value therefore means that the key is absent or empty, as for the new version 0.
QString historyDescribeDetail(const QString& details, const QString& key)
{
    QDomDocument document;
    if (!document.setContent(details))
        return QString();
    return document.documentElement().firstChildElement(key).text();
}

// Moves /a/x.txt. An empty path or name is left out of the event, so the description has to take
// that part from the old place: "/b/" alone leads to /b/x.txt, and "y.txt" alone to /a/y.txt.
CEvent historyDescribeFileMove(const QString& newPath, const QString& newName, bool sourceTrashed, bool targetTrashed)
{
    CEvent event = HistoryTest::makeEvent(CEventType::ET_MoveFile);
    event.moveFile.setLocalPath(QStringLiteral("/a"));
    event.moveFile.setLocalName(QStringLiteral("x.txt"));
    event.moveFile.setFileGlobalID("FILE-G");
    if (!newPath.isEmpty())
        event.moveFile.setFileNewPath(newPath);
    if (!newName.isEmpty())
        event.moveFile.setFileNewName(newName);
    // Set only when true, so a plain move carries no trash attribute at all, rather than one that
    // is false.
    if (sourceTrashed)
        event.moveFile.setSourceTrashed(true);
    if (targetTrashed)
        event.moveFile.setTargetTrashed(true);
    return event;
}

// The folder counterpart moves /a/d. It names the old place by file path and file name, where the
// file move uses the local path and local name, so the two kinds need separate helpers.
CEvent historyDescribeDirectoryMove(
    const QString& newPath, const QString& newName, bool sourceTrashed, bool targetTrashed)
{
    CEvent event = HistoryTest::makeEvent(CEventType::ET_MoveDirectory);
    event.moveDirectory.setFilePath(QStringLiteral("/a"));
    event.moveDirectory.setFileName(QStringLiteral("d"));
    if (!newPath.isEmpty())
        event.moveDirectory.setFileNewPath(newPath);
    if (!newName.isEmpty())
        event.moveDirectory.setFileNewName(newName);
    if (sourceTrashed)
        event.moveDirectory.setSourceTrashed(true);
    if (targetTrashed)
        event.moveDirectory.setTargetTrashed(true);
    return event;
}

// Serves both ET_NewFileVersion and ET_CreateFileVersion: the fields are filled through
// createFileVersion whichever type is given.
CEvent historyDescribeFileVersion(CEventType::EventType type, quint32 versionNo)
{
    CEvent event = HistoryTest::makeEvent(type);
    event.createFileVersion.setFilePath(QStringLiteral("/a"));
    event.createFileVersion.setFileName(QStringLiteral("x.txt"));
    // A fixed time, so the event does not depend on when the test runs.
    event.createFileVersion.setFileCreateTime(QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    event.createFileVersion.setVersionNo(versionNo);
    // The tests look for this ID and the size 77 again in the row's resourceID and size.
    event.createFileVersion.setResourceGlobalID("BLOB-G");
    event.createFileVersion.setFileSize(77);
    return event;
}

// The sender is the one who acts, subjectUser the one it happens to. With an empty subjectUser
// only the e-mail address is left to describe the person, which leads to the codes for e-mail.
CEvent historyDescribeMember(
    CEventType::EventType type, const QString& sender, const QString& subjectUser, const QString& email)
{
    CEvent event = HistoryTest::makeEvent(type, sender);
    if (type == CEventType::ET_KickUser) {
        event.kickUser.setUserName(subjectUser);
        event.kickUser.setRegistrationEmail(email);
    } else if (type == CEventType::ET_InviteUser) {
        event.inviteUser.setUserName(subjectUser);
        event.inviteUser.setRegistrationEmail(email);
    } else if (type == CEventType::ET_JoinSpace) {
        // A join takes no e-mail address, so that argument has no effect here.
        event.joinSpace.setUserName(subjectUser);
    }
    return event;
}

// Fills only the three types below; another type would come back as makeEvent built it.
CEvent historyDescribeVersionEvent(CEventType::EventType type, const QString& path, const QString& name)
{
    CEvent event = HistoryTest::makeEvent(type);
    if (type == CEventType::ET_DeleteFileVersion) {
        // The fallback for the subject: without path and name the row shows "VER-G", and with the
        // name alone ".../x.txt".
        event.deleteFileVersion.setVersionGlobalID("VER-G");
        event.deleteFileVersion.setVersionNo(4);
        event.deleteFileVersion.setVersionDeleteTime(QDateTime::fromMSecsSinceEpoch(1650000000000LL, Qt::UTC));
        if (!path.isEmpty())
            event.deleteFileVersion.setLocalPath(path);
        if (!name.isEmpty())
            event.deleteFileVersion.setLocalName(name);
    } else if (type == CEventType::ET_SetCurrentFileVersion) {
        event.setCurrentFileVersion.setVersionGlobalID("VER-G");
        event.setCurrentFileVersion.setVersionNo(5);
        // Expected in the details as the text "2, 3".
        event.setCurrentFileVersion.setConflictedVersionNos({2, 3});
        // Set even when empty, unlike in the two other branches, so this type cannot be used to
        // test a missing path or name.
        event.setCurrentFileVersion.setLocalPath(path);
        event.setCurrentFileVersion.setLocalName(name);
    } else if (type == CEventType::ET_SetFileData) {
        // Becomes the subject when neither path nor name is given.
        event.setFileData.setFileGlobalID("FILE-G");
        if (!path.isEmpty())
            event.setFileData.setLocalPath(path);
        if (!name.isEmpty())
            event.setFileData.setLocalName(name);
    }
    return event;
}

// One path is "/a" and the other "/a/". Both must give the subject "/a/d/", so a slash at the end
// may be neither doubled nor lost.
CEvent historyDescribeDirectory(CEventType::EventType type)
{
    CEvent event = HistoryTest::makeEvent(type);
    if (type == CEventType::ET_CreateDirectory) {
        event.createDirectory.setFilePath(QStringLiteral("/a"));
        event.createDirectory.setFileName(QStringLiteral("d"));
    } else {
        event.deleteDirectory.setFilePath(QStringLiteral("/a/"));
        event.deleteDirectory.setFileName(QStringLiteral("d"));
    }
    return event;
}
} // namespace

using HistoryDescribeTest = HistoryTest;

// Runs describeEvent() alone over a table, without writing rows. A new event type needs just one
// more entry, with its code, its subject and, if wanted, one detail.
TEST_F(HistoryDescribeTest, EveryEventTypeGivesItsCodeAndSubject)
{
    struct Case
    {
        const char* name;
        // A function and not a finished event, so that each event is built only when its turn
        // comes in the loop.
        std::function<CEvent()> make;
        // Handed to describeEvent() as its second argument. It matters for a move in place: with
        // false the subject shows the same path twice, with true it stays null.
        bool keep;
        int code;
        QString subject; // null: kept
        // An empty key skips the check of the details for this case.
        QString detailKey;
        QString detailValue;
    };
    const QString ax = QStringLiteral("/a/x.txt");
    const Case cases[] = {
        {"join",
            [] {
                return historyDescribeMember(
                    CEventType::ET_JoinSpace, QStringLiteral("Bob"), QStringLiteral("Bob"), {});
            },
            false, History::H_E_USER_JOINED, QStringLiteral("Bob"), {}, {}},
        {"leave", [] { return HistoryTest::makeEvent(CEventType::ET_LeaveSpace, QStringLiteral("Carl")); }, false,
            History::H_E_USER_LEFT, QStringLiteral("Carl"), {}, {}},
        {"kick",
            [] {
                // Both a name and an address are given: the name wins, and the code is the one for
                // a known user.
                return historyDescribeMember(
                    CEventType::ET_KickUser, QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("b@x.org"));
            },
            false, History::H_E_USER_KICKED, QStringLiteral("Bob"), {}, {}},
        {"kick by e-mail",
            [] {
                // The same event without the name: the address becomes the subject and the code
                // changes with it.
                return historyDescribeMember(
                    CEventType::ET_KickUser, QStringLiteral("Ann"), QString(), QStringLiteral("b@x.org"));
            },
            false, History::H_E_USER_KICKED_BY_EMAIL, QStringLiteral("b@x.org"), {}, {}},
        {"invite",
            [] {
                return historyDescribeMember(
                    CEventType::ET_InviteUser, QStringLiteral("Ann"), QStringLiteral("Bob"), {});
            },
            false, History::H_E_USER_INVITED, QStringLiteral("Bob"), {}, {}},
        {"invite by e-mail",
            [] {
                return historyDescribeMember(
                    CEventType::ET_InviteUser, QStringLiteral("Ann"), QString(), QStringLiteral("c@x.org"));
            },
            false, History::H_E_USER_INVITED_BY_EMAIL, QStringLiteral("c@x.org"), {}, {}},
        {"invite self",
            [] {
                // Sender and invited user are the same, which makes it an invitation of oneself.
                return historyDescribeMember(
                    CEventType::ET_InviteUser, QStringLiteral("Ann"), QStringLiteral("Ann"), {});
            },
            false, History::H_E_USER_INVITED_SELF, QStringLiteral("Ann"), {}, {}},
        {"invite of the local user by another",
            [] {
                // Ann is the local user but Bob is the sender, so this is an ordinary invitation.
                // What counts is whether sender and subject agree, not whether the subject is the
                // local user.
                return historyDescribeMember(
                    CEventType::ET_InviteUser, QStringLiteral("Bob"), QStringLiteral("Ann"), {});
            },
            false, History::H_E_USER_INVITED, QStringLiteral("Ann"), {}, {}},
        {"new version", [] { return historyDescribeFileVersion(CEventType::ET_NewFileVersion, 3); }, false,
            History::H_E_NEW_VERSION, ax, QStringLiteral("VersionNo"), QStringLiteral("3")},
        {"new version 0", [] { return historyDescribeFileVersion(CEventType::ET_NewFileVersion, 0); }, false,
            History::H_E_NEW_VERSION, ax, QStringLiteral("VersionNo"), QString()},
        {"created", [] { return historyDescribeFileVersion(CEventType::ET_CreateFileVersion, 3); }, false,
            History::H_E_FILE_CREATED, ax, QStringLiteral("VersionNo"), QString()},
        {"file moved", [] { return historyDescribeFileMove(QStringLiteral("/b/"), {}, false, false); }, false,
            History::H_E_FILE_MOVED, ax + QStringLiteral(" ") + kHistoryArrow + QStringLiteral(" /b/x.txt"), {}, {}},
        {"file renamed", [] { return historyDescribeFileMove({}, QStringLiteral("y.txt"), false, false); }, false,
            History::H_E_FILE_NAME_CHANGED, ax + QStringLiteral(" ") + kHistoryArrow + QStringLiteral(" /a/y.txt"), {},
            {}},
        {"file trashed", [] { return historyDescribeFileMove(QStringLiteral("/.trash"), {}, false, true); }, false,
            History::H_E_FILE_TRASHED, ax, {}, {}},
        {"file restored", [] { return historyDescribeFileMove(QStringLiteral("/b"), {}, true, false); }, false,
            History::H_E_FILE_RESTORED, QStringLiteral("/b/x.txt"), {}, {}},
        {"file moved in place", [] { return historyDescribeFileMove({}, {}, false, false); }, false,
            History::H_E_FILE_NAME_CHANGED, ax + QStringLiteral(" ") + kHistoryArrow + QStringLiteral(" ") + ax, {},
            {}},
        {"file moved in place, kept", [] { return historyDescribeFileMove({}, {}, false, false); }, true,
            History::H_E_FILE_NAME_CHANGED, QString(), {}, {}},
        {"folder renamed", [] { return historyDescribeDirectoryMove({}, QStringLiteral("e"), false, false); }, false,
            History::H_E_DIRECTORY_NAME_CHANGED, QStringLiteral("/a/d/ ") + kHistoryArrow + QStringLiteral(" /a/e/"),
            {}, {}},
        {"folder moved", [] { return historyDescribeDirectoryMove(QStringLiteral("/b"), {}, false, false); }, false,
            History::H_E_DIRECTORY_MOVED, QStringLiteral("/a/d/ ") + kHistoryArrow + QStringLiteral(" /b/d/"), {}, {}},
        {"folder trashed", [] { return historyDescribeDirectoryMove(QStringLiteral("/t"), {}, false, true); }, false,
            History::H_E_DIRECTORY_TRASHED, QStringLiteral("/a/d/"), {}, {}},
        {"folder restored", [] { return historyDescribeDirectoryMove(QStringLiteral("/b"), {}, true, false); }, false,
            History::H_E_DIRECTORY_RESTORED, QStringLiteral("/a/d/"), {}, {}},
        {"version deleted",
            [] {
                return historyDescribeVersionEvent(
                    CEventType::ET_DeleteFileVersion, QStringLiteral("/a"), QStringLiteral("x.txt"));
            },
            false, History::H_E_VERSION_DELETED, ax, QStringLiteral("VersionNo"), QStringLiteral("4")},
        {"version deleted, no path or name",
            [] { return historyDescribeVersionEvent(CEventType::ET_DeleteFileVersion, {}, {}); }, false,
            History::H_E_VERSION_DELETED, QStringLiteral("VER-G"), {}, {}},
        {"version deleted, no path",
            [] { return historyDescribeVersionEvent(CEventType::ET_DeleteFileVersion, {}, QStringLiteral("x.txt")); },
            false, History::H_E_VERSION_DELETED, QStringLiteral(".../x.txt"), {}, {}},
        {"current version",
            [] {
                return historyDescribeVersionEvent(
                    CEventType::ET_SetCurrentFileVersion, QStringLiteral("/a"), QStringLiteral("x.txt"));
            },
            false, History::H_E_CURRENT_VERSION_SET, ax, QStringLiteral("ConflictedVersionNos"),
            QStringLiteral("2, 3")},
        {"file data", [] { return historyDescribeVersionEvent(CEventType::ET_SetFileData, {}, {}); }, false,
            History::H_E_FILE_DATA_SET, QStringLiteral("FILE-G"), {}, {}},
        {"folder created", [] { return historyDescribeDirectory(CEventType::ET_CreateDirectory); }, false,
            History::H_E_DIRECTORY_CREATED, QStringLiteral("/a/d/"), {}, {}},
        {"folder deleted", [] { return historyDescribeDirectory(CEventType::ET_DeleteDirectory); }, false,
            History::H_E_DIRECTORY_DELETED, QStringLiteral("/a/d/"), {}, {}},
        {"user data", [] { return HistoryTest::makeEvent(CEventType::ET_SetUserData); }, false, History::H_E_UNKNOWN,
            QStringLiteral("untouched"), {}, {}},
    };
    for (const Case& c : cases) {
        const CEvent event = c.make();
        // A marker that shows whether the subject was written: an event without activity has to
        // leave it as it is.
        QString subject = QStringLiteral("untouched");
        QString details;
        QString userName;
        // Below any real time, so the check for more than 0 fails if no start time was set.
        double startTime = -1;
        const int code
            = CHistory::describeEvent(event, c.keep, QString(), QString(), &subject, &details, &userName, &startTime);
        EXPECT_EQ(code, c.code) << c.name;
        // Compared by itself because QString treats null and empty as equal; the next check alone
        // would accept an empty subject where a null one is expected.
        EXPECT_EQ(subject.isNull(), c.subject.isNull()) << c.name;
        EXPECT_EQ(subject, c.subject) << c.name;
        if (!c.detailKey.isEmpty()) {
            EXPECT_EQ(historyDescribeDetail(details, c.detailKey), c.detailValue) << c.name;
        }
        // User name and start time are checked only for events that give a row.
        if (code != History::H_E_UNKNOWN) {
            EXPECT_EQ(userName, event.getUserName()) << c.name;
            EXPECT_GT(startTime, 0.0) << c.name;
        }
    }
}

// Follows addOutgoingEvent() through its ways: a new row, a local row taken over, a stale row ID,
// a Space without a name, a member event and a type that makes no row.
TEST_F(HistoryDescribeTest, OutgoingEventsMakeOrTakeOverTheirRow)
{
    auto space = addSpace(31, QStringLiteral("Alpha"));
    // A file version: a row of its own, queued, with the blob as resource.
    CEvent upload = historyDescribeFileVersion(CEventType::ET_NewFileVersion, 2);
    // The 0 says that there is no earlier row to take over; 5 and 6 are the file and version IDs
    // that the row must show.
    ASSERT_TRUE(history()->addOutgoingEvent(*space, upload, 0, 5, 6, QString(), QString()));
    // The call writes the row's ID into the event, and that is how the tests find the row.
    const quint32 uploadRow = upload.getUInt(CEventAttributeBase::AK_HistoryID);
    HistoryTestRow row = readRow(uploadRow);
    EXPECT_EQ(row.status, int(History::H_S_UPLOAD_QUEUED));
    EXPECT_EQ(row.event, int(History::H_E_NEW_VERSION));
    EXPECT_EQ(row.resourceID, QByteArray("BLOB-G"));
    EXPECT_EQ(row.size, 77);
    EXPECT_EQ(row.spaceName, QStringLiteral("Alpha"));
    EXPECT_EQ(row.fileID, 5u);
    EXPECT_EQ(row.versionID, 6u);

    // A local change recorded first is taken over by its outgoing event.
    const quint32 local = seedRow(31, History::H_S_NEW, QByteArray(), QStringLiteral("/a/x.txt"));
    CEvent move = historyDescribeFileMove(QStringLiteral("/b"), {}, false, false);
    // A move carries no blob, so the ID of its event group becomes the row's resource ID.
    move.header.setEventGroupGlobalID("GROUP-1");
    ASSERT_TRUE(history()->addOutgoingEvent(*space, move, local, 8, 9, QString(), QString()));
    // The same ID shows that the local row was used and no second one added.
    EXPECT_EQ(move.getUInt(CEventAttributeBase::AK_HistoryID), local);
    row = readRow(local);
    EXPECT_EQ(row.status, int(History::H_S_UPLOAD_QUEUED));
    EXPECT_EQ(row.resourceID, QByteArray("GROUP-1"));
    EXPECT_EQ(row.fileID, 8u);

    // Its row was deleted meanwhile: a fresh row instead.
    ASSERT_TRUE(CDBAPI().deleteHistory(local));
    // The deletion is told to the history as well, after the database, so both agree that the row
    // is gone.
    history()->removeHistoryEvent(local, true);
    CEvent again = historyDescribeFileMove(QStringLiteral("/b"), {}, false, false);
    // Still passes the old ID, as a caller would that has not heard of the deletion.
    ASSERT_TRUE(history()->addOutgoingEvent(*space, again, local, 0, 0, QString(), QString()));
    const quint32 fresh = again.getUInt(CEventAttributeBase::AK_HistoryID);
    EXPECT_NE(fresh, 0u);
    // The event must not point to the deleted row, so a different ID is required and not merely a
    // valid one.
    EXPECT_NE(fresh, local);
    EXPECT_EQ(readRow(fresh).event, int(History::H_E_FILE_MOVED));

    // A Space without a name still records its events.
    auto unnamed = addSpace(35, QString());
    CEvent unnamedUpload = historyDescribeFileVersion(CEventType::ET_CreateFileVersion, 1);
    ASSERT_TRUE(history()->addOutgoingEvent(*unnamed, unnamedUpload, 0, 0, 0, QString(), QString()));
    row = readRow(unnamedUpload.getUInt(CEventAttributeBase::AK_HistoryID));
    // Checked before the name, since an empty name says little unless the row is there.
    EXPECT_TRUE(row.exists);
    EXPECT_TRUE(row.spaceName.isEmpty());

    // Membership: queued as a member event; types without activity make no row.
    CEvent join = historyDescribeMember(CEventType::ET_JoinSpace, QStringLiteral("Ann"), QStringLiteral("Ann"), {});
    ASSERT_TRUE(history()->addOutgoingEvent(*space, join, 0, 0, 0, QString(), QString()));
    // Members have a queued status of their own, apart from the one for uploads.
    EXPECT_EQ(readRow(join.getUInt(CEventAttributeBase::AK_HistoryID)).status, int(History::H_S_MEMBER_QUEUED));
    // Counted before and after, because an ID of 0 in the event would not show a row written by
    // mistake.
    const int before = countRows(QStringLiteral("tbl_history"));
    CEvent count = HistoryTest::makeEvent(CEventType::ET_SetServerVersionCount);
    // Making no row is a success, not an error, so the call still returns true.
    ASSERT_TRUE(history()->addOutgoingEvent(*space, count, 0, 0, 0, QString(), QString()));
    EXPECT_EQ(countRows(QStringLiteral("tbl_history")), before);
    EXPECT_EQ(count.getUInt(CEventAttributeBase::AK_HistoryID), 0u);
}

// A history ID is a row number in the database of the device that wrote the event. Taken at its
// word here, it would point to some unrelated row, so it may be used only for events of this
// device.
TEST_F(HistoryDescribeTest, AnEventReadFromTheLogNeverKeepsAForeignHistoryID)
{
    auto space = addSpace(32, QStringLiteral("Alpha"));
    // Has the same blob ID as the event below, so neither the history ID nor the resource may lead
    // the event to this row.
    const quint32 ownRow = seedRow(32, History::H_S_UPLOADED, "BLOB-G", QStringLiteral("/a/x.txt"));
    // Another device's event that happens to carry a history ID of its own.
    CEvent foreign = historyDescribeFileVersion(CEventType::ET_NewFileVersion, 1);
    // Another creator than the local device is what makes the event foreign.
    foreign.setUserGlobalID("DEV-OTHER");
    foreign.header.setHistoryID(ownRow);
    ASSERT_TRUE(history()->addIncomingEvent(*space, foreign));
    const quint32 fresh = foreign.getUInt(CEventAttributeBase::AK_HistoryID);
    EXPECT_NE(fresh, ownRow);
    // The own row keeps its status; a mix-up would show here as a received or confirmed one.
    EXPECT_EQ(readRow(ownRow).status, int(History::H_S_UPLOADED));
    const HistoryTestRow row = readRow(fresh);
    EXPECT_EQ(row.status, int(History::H_S_RECEIVED));
    EXPECT_EQ(row.resourceID, QByteArray("BLOB-G"));
    EXPECT_EQ(row.size, 77);
    // The received version adds one download to the count.
    EXPECT_EQ(history()->downloadCount(), 1);

    CEvent kick
        = historyDescribeMember(CEventType::ET_KickUser, QStringLiteral("Bob"), QString(), QStringLiteral("d@x.org"));
    kick.setUserGlobalID("DEV-OTHER");
    ASSERT_TRUE(history()->addIncomingEvent(*space, kick));
    const HistoryTestRow kickRow = readRow(kick.getUInt(CEventAttributeBase::AK_HistoryID));
    // A member event is received under a status of its own, just as it is queued under one.
    EXPECT_EQ(kickRow.status, int(History::H_S_MEMBER_RECEIVED));
    EXPECT_EQ(kickRow.event, int(History::H_E_USER_KICKED_BY_EMAIL));
    EXPECT_EQ(kickRow.subject, QStringLiteral("d@x.org"));

    // While the local device is not known, an event without creator is not own.
    CEvent anonymous = historyDescribeFileVersion(CEventType::ET_NewFileVersion, 1);
    // An empty creator would equal a local device ID that is not set yet. A bare comparison of the
    // two would take this event for an own one and change ownRow.
    anonymous.setUserGlobalID(QByteArray());
    anonymous.header.setHistoryID(ownRow);
    ASSERT_TRUE(history()->addIncomingEvent(*space, anonymous));
    EXPECT_NE(anonymous.getUInt(CEventAttributeBase::AK_HistoryID), ownRow);
    EXPECT_EQ(readRow(ownRow).status, int(History::H_S_UPLOADED));

    // Events without activity: no row, and the foreign ID is gone too.
    CEvent meta = HistoryTest::makeEvent(CEventType::ET_SetSpaceMetaData, QStringLiteral("Bob"), "DEV-OTHER");
    // Given a wrong ID on purpose: the 0 checked below shows that it is cleared even though no new
    // row replaces it.
    meta.header.setHistoryID(ownRow);
    ASSERT_TRUE(history()->addIncomingEvent(*space, meta));
    EXPECT_EQ(meta.getUInt(CEventAttributeBase::AK_HistoryID), 0u);
}

// The counterpart to the test above: here creator and local device agree, so the history ID in the
// event is valid and its row is updated in place.
TEST_F(HistoryDescribeTest, AnOwnEventReadBackUpdatesTheSendersRow)
{
    auto space = addSpace(33, QStringLiteral("Alpha"));
    // The local member and device, as the Space loads them.
    CDBAPI api;
    quint32 address = 0;
    quint32 user = 0;
    quint32 device = 0;
    // Address, user and device in this order, since each insert needs the ID that the one before
    // gave back.
    ASSERT_TRUE(api.insertAddress(
        1, QStringLiteral("Ann"), QStringLiteral("reg.example"), QStringLiteral("ann@x.org"), 0, QString(), &address));
    ASSERT_TRUE(api.insertUser(33, address, 0, QDateTime::currentDateTimeUtc(), 0xff, &user));
    ASSERT_TRUE(api.insertDevice(user, QStringLiteral("DEV-LOCAL"), 0, 0, QDateTime::currentDateTimeUtc(), 1,
        QStringLiteral("pc"), QStringLiteral("linux"), &device));
    // The record must name the local user and device before loadMembers() runs, which makes the
    // device's global ID known to the Space.
    space->record().LocalUser = user;
    space->record().LocalDevice = device;
    ASSERT_TRUE(space->loadMembers());
    // A precondition: without the local device ID the event would count as foreign and get a new
    // row.
    ASSERT_EQ(space->getLocalDeviceGlobalID(), QStringLiteral("DEV-LOCAL"));
    const quint32 row = seedRow(33, History::H_S_UPLOAD_DELAYED, "BLOB-G", QStringLiteral("/a/x.txt"));
    // Keeps the creator that makeEvent gives, where the foreign events above replace it by
    // DEV-OTHER.
    CEvent own = historyDescribeFileVersion(CEventType::ET_NewFileVersion, 1);
    own.header.setHistoryID(row);
    // The file ID in the header has to reach the row, which was seeded without this number.
    own.header.setFileID(12);
    ASSERT_TRUE(history()->addIncomingEvent(*space, own));
    EXPECT_EQ(own.getUInt(CEventAttributeBase::AK_HistoryID), row);
    // The delay is not forgotten: a delayed upload turns into a delayed confirmation and not into
    // a plain one.
    EXPECT_EQ(readRow(row).status, int(History::H_S_CONFIRMED_DELAYED));
    EXPECT_EQ(readRow(row).fileID, 12u);
}

TEST_F(HistoryDescribeTest, LocalChangesImportsAndInvitationsStartTheirRows)
{
    auto space = addSpace(34, QStringLiteral("Alpha"));
    // Built directly and not by makeEvent, so no user is set in the event; the row must still name
    // Ann.
    CEvent created(CEventType::ET_FS_FileCreated);
    created.fsFileCreated.setFSFilePath(QStringLiteral("/a"));
    created.fsFileCreated.setFSFileName(QStringLiteral("new.txt"));
    created.fsFileCreated.setFSFileSize(9);
    created.setBool(CEventAttributeBase::AK_FS_IsDirectory, false);
    ASSERT_TRUE(history()->addFSEvent(*space, created));
    HistoryTestRow row = readRow(created.getUInt(CEventAttributeBase::AK_HistoryID));
    // The status of a row that a later outgoing event can take over.
    EXPECT_EQ(row.status, int(History::H_S_NEW));
    EXPECT_EQ(row.event, int(History::H_E_FILE_CREATED));
    EXPECT_EQ(row.subject, QStringLiteral("/a/new.txt"));
    EXPECT_EQ(row.userName, QStringLiteral("Ann"));
    EXPECT_EQ(row.size, 9);

    CEvent deleted(CEventType::ET_FS_FileDeleted);
    // A deletion seen in the file system succeeds without a row, and the event keeps the ID 0.
    ASSERT_TRUE(history()->addFSEvent(*space, deleted));
    EXPECT_EQ(deleted.getUInt(CEventAttributeBase::AK_HistoryID), 0u);

    CEvent import(CEventType::ET_ImportFileVersion);
    import.importFileVersion.setFilePath(QStringLiteral("/in"));
    import.importFileVersion.setFileName(QStringLiteral("doc.pdf"));
    // The caller chooses the code here; the subject is still put together from the path and the
    // name in the event.
    ASSERT_TRUE(history()->addImportEvent(*space, import, History::H_E_FILE_CREATED));
    EXPECT_EQ(readRow(import.getUInt(CEventAttributeBase::AK_HistoryID)).subject, QStringLiteral("/in/doc.pdf"));

    struct Case
    {
        // Tells addInvitation() whether the invitee is an address or a user name, and so which
        // code applies.
        bool byEmail;
        QString invitee;
        int code;
    };
    // No sender is passed to addInvitation(), so "Ann" counts as inviting herself by being the
    // local user, while "Bob" is an ordinary invitation.
    const Case cases[] = {{true, QStringLiteral("e@x.org"), History::H_E_USER_INVITED_BY_EMAIL},
        {false, QStringLiteral("Ann"), History::H_E_USER_INVITED_SELF},
        {false, QStringLiteral("Bob"), History::H_E_USER_INVITED}};
    for (const Case& c : cases) {
        quint32 id = 0;
        // There is no event to carry the row's ID, so it comes back through the pointer.
        ASSERT_TRUE(history()->addInvitation(34, c.byEmail, c.invitee, &id, 0));
        row = readRow(id);
        EXPECT_EQ(row.event, c.code) << qPrintable(c.invitee);
        EXPECT_EQ(row.status, int(History::H_S_SENDING));
        EXPECT_EQ(row.subject, c.invitee);
        // Only the number 34 was passed, so the name must have been looked up from the Space.
        EXPECT_EQ(row.spaceName, QStringLiteral("Alpha"));
    }
}

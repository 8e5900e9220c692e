/*
 * Fills events with attributes, writes them as bytes and checks that reading them back returns
 * everything the chosen form should carry. roundTripCases() pairs event types with fill functions;
 * the first two tests stamp an event, run its fill function, add the header and only then
 * serialize. roundTripExpectSameAttributes() walks the value map of the original event and looks
 * each key up in the loaded one. The fingerprint form is checked by rebuilding it from the full
 * form, and the last test leaves the typical contents of a type aside and covers the key ranges
 * instead. A new type or key also changes the expected counts 27 and 101.
 */
#include <functional>

#include <QDataStream>
#include <gtest/gtest.h>

#include "EventsTestUtil.h"
#include "cryptography/CHash.h"
#include "events/CEvent.h"
#include "events/CEventAttributes.h"

namespace {

// Adds a small offset in milliseconds to one fixed instant, so roundTripTime(3) is 1600000000003
// ms after the epoch. Giving each date of an event its own offset makes dates that change places
// in the stream compare unequal. The values are whole milliseconds far below 2^53, so a double
// holds them exactly.
QDateTime roundTripTime(qint64 offset)
{
    return QDateTime::fromMSecsSinceEpoch(1600000000000LL + offset, Qt::UTC);
}

// Header attributes the local queues add to every event.
void roundTripAddHeader(CEvent& event)
{
    // The header setters store ordinary attributes in the same value map as the fill functions do.
    // The numbers 11 to 14 all differ, so an ID that comes back under another key is noticed.
    event.header.setEventID(11);
    event.header.setHistoryID(12);
    event.header.setEventOrigin(CEventType::EO_Gui);
    event.header.setFileID(13);
    event.header.setVersionID(14);
    event.header.setEventGroupGlobalID("GROUP0000000000000000000000000000");
    event.header.setLogPosition("log:42");
}

// One row of the table: an event type and the function that gives an event of this type its own
// attributes.
struct RoundTripCase
{
    CEventType::EventType type;
    // Expects an event that is already stamped, and adds neither creator, time nor header. It may
    // be empty, as for ET_LeaveSpace, whose record then carries only header attributes.
    std::function<void(CEvent&)> fill;
};

// Builds the table anew on each call. The values are picked to cross encoding limits as well as to
// be present: lengths above 255 and 65535, numbers above 16 and 32 bits, text outside ASCII, and
// both boolean values. Keep those properties when changing a value, otherwise the wider encodings
// are no longer exercised through whole events.
QList<RoundTripCase> roundTripCases()
{
    QList<RoundTripCase> cases;
    cases << RoundTripCase {CEventType::ET_JoinSpace, [](CEvent& e) {
                                e.joinSpace.setUserName(QStringLiteral("ann"));
                                e.joinSpace.setRegServerName(QStringLiteral("reg.example"));
                                e.joinSpace.setRegistrationEmail(QStringLiteral("ann@example.org"));
                                e.joinSpace.setDeviceName(QStringLiteral("laptop"));
                                e.joinSpace.setDeviceType(QStringLiteral("Linux"));
                                e.joinSpace.setUserPublicSecret(QStringLiteral("secret"));
                                // 70000 does not fit in 16 bits, while the category 2 below fits
                                // in one byte and the rights 0xFFF (4095) need two.
                                e.joinSpace.setRegDeviceID(70000);
                                e.joinSpace.setDeviceCatagory(2);
                                e.joinSpace.setUserRights(0xFFF);
                            }};
    cases << RoundTripCase {CEventType::ET_LeaveSpace, [](CEvent&) {}};
    cases << RoundTripCase {CEventType::ET_KickUser, [](CEvent& e) {
                                e.kickUser.setUserName(QStringLiteral("bob"));
                                e.kickUser.setRegServerName(QStringLiteral("reg"));
                                e.kickUser.setRegistrationEmail(QStringLiteral("bob@example.org"));
                            }};
    cases << RoundTripCase {CEventType::ET_InviteUser, [](CEvent& e) {
                                e.inviteUser.setUserName(QStringLiteral("cy"));
                                e.inviteUser.setRegServerName(QStringLiteral("reg"));
                                e.inviteUser.setRegistrationEmail(QStringLiteral("cy@example.org"));
                            }};
    cases << RoundTripCase {CEventType::ET_SetUserData, [](CEvent& e) {
                                // The name is a null string and only the email has content. Should
                                // an empty value be kept in the map, the comparison expects it to
                                // be absent after loading.
                                e.setUserData.setUserNameOrEmail(QString(), QStringLiteral("d@example.org"));
                                e.setUserData.setRegServerName(QStringLiteral("reg"));
                                // The 300 bytes sit inside the meta data value, so the nested
                                // value needs a length of more than one byte, too.
                                e.setUserData.setUserMetaData(
                                    CMetaData(QStringLiteral("avatar"), QVariant(QByteArray(300, 'p'))));
                                e.setUserData.setUserRights(0x7FF);
                            }};
    // Shared by ET_NewFileVersion and ET_CreateFileVersion, which both take their attributes
    // through the createFileVersion member.
    const auto fillCreate = [](CEvent& e) {
        e.createFileVersion.setFilePath(QStringLiteral("docs/reports"));
        // The literal is split because a hex escape takes as many hex digits as follow it: without
        // the break, \x9f and the letter e would be read as one escape. The UTF-8 bytes c3 bc and
        // c3 9f are two characters of two bytes each, so the byte length differs from the
        // character count.
        e.createFileVersion.setFileName(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                          "e.txt"));
        e.createFileVersion.setFileGlobalID("FILE0000000000000000000000000000");
        e.createFileVersion.setVersionGlobalID("VERS0000000000000000000000000000");
        e.createFileVersion.setParentVersionGlobalID("PARE0000000000000000000000000000");
        // The first of these 16 bytes is zero, so code that treated the value as a zero-terminated
        // string would lose all of it.
        e.createFileVersion.setFileFingerPrint(QByteArray::fromHex("00112233445566778899aabbccddeeff"));
        e.createFileVersion.setFileCreatorID("CREA");
        e.createFileVersion.setFileTrasherID("TRAS");
        e.createFileVersion.setVersionCreatorID("VCRE");
        e.createFileVersion.setResourceGlobalID("RES0");
        e.createFileVersion.setFileCreateTime(roundTripTime(1));
        e.createFileVersion.setFileTrashTime(roundTripTime(2));
        e.createFileVersion.setVersionCreateTime(roundTripTime(3));
        // Above 4294967295, so a size that passes through 32 bits anywhere comes back wrong.
        e.createFileVersion.setFileSize(Q_UINT64_C(6000000000));
        e.createFileVersion.setFileAttributes(0x20);
        // Octal, that is 420 in decimal, which already needs two bytes.
        e.createFileVersion.setFilePermissions(0644);
        e.createFileVersion.setVersionNo(3);
        e.createFileVersion.setFileCompressed(true);
        e.createFileVersion.setTargetTrashed(false);
    };
    cases << RoundTripCase {CEventType::ET_NewFileVersion, fillCreate};
    cases << RoundTripCase {CEventType::ET_CreateFileVersion, fillCreate};
    cases << RoundTripCase {CEventType::ET_MoveFile, [](CEvent& e) {
                                // Every path and name in this event is different, so two texts
                                // exchanged between keys cannot compare equal.
                                e.moveFile.setFileNewPath(QStringLiteral("/new/place/"));
                                e.moveFile.setFileDeletePath(QStringLiteral("/trash/"));
                                e.moveFile.setLocalPath(QStringLiteral("/old/"));
                                e.moveFile.setFileNewName(QStringLiteral("b.txt"));
                                e.moveFile.setLocalName(QStringLiteral("a.txt"));
                                e.moveFile.setFileGlobalID("FILE");
                                e.moveFile.setFileTrasherID("TRAS");
                                e.moveFile.setFileTrashTime(roundTripTime(5));
                                e.moveFile.setFileDeletePathCount(2);
                                // One flag is true and the other false. False is a real value that
                                // has to survive, not the same as a missing attribute.
                                e.moveFile.setSourceTrashed(true);
                                e.moveFile.setTargetTrashed(false);
                            }};
    cases << RoundTripCase {CEventType::ET_DeleteFileVersion, [](CEvent& e) {
                                e.deleteFileVersion.setVersionGlobalID("VERS");
                                e.deleteFileVersion.setVersionDeleterID("DELE");
                                e.deleteFileVersion.setVersionDeleteTime(roundTripTime(6));
                                e.deleteFileVersion.setLocalPath(QStringLiteral("/a/"));
                                e.deleteFileVersion.setLocalName(QStringLiteral("x"));
                                e.deleteFileVersion.setVersionNo(1);
                            }};
    cases << RoundTripCase {
        CEventType::ET_SetCurrentFileVersion, [](CEvent& e) {
            e.setCurrentFileVersion.setVersionGlobalID("VERS");
            // The second item is 300 bytes long, so one list mixes items with a short and a long
            // length.
            e.setCurrentFileVersion.setConflictedVersionGlobalIDs({QByteArray("C1"), QByteArray(300, 'c')});
            // The last number is above 2147483647 and would turn negative in a signed 32-bit
            // integer.
            e.setCurrentFileVersion.setConflictedVersionNos({1, 70000, 4000000000u});
            e.setCurrentFileVersion.setLocalPath(QStringLiteral("/a/"));
            e.setCurrentFileVersion.setLocalName(QStringLiteral("x"));
            e.setCurrentFileVersion.setVersionNo(4);
        }};
    cases << RoundTripCase {CEventType::ET_SetFileData, [](CEvent& e) {
                                e.setFileData.setFileGlobalID("FILE");
                                e.setFileData.setFileAttributes(1);
                                e.setFileData.setFilePermissions(0600);
                                e.setFileData.setLocalPath(QStringLiteral("/a/"));
                                e.setFileData.setLocalName(QStringLiteral("x"));
                            }};
    cases << RoundTripCase {CEventType::ET_SetVersionData, [](CEvent& e) {
                                // Uses the setters that take the key directly, which write to the
                                // same map as the typed members used in the other cases.
                                e.setMetaData(CEventAttributeBase::AK_VersionMetaData,
                                    CMetaData(QStringLiteral("note"), QVariant(QStringLiteral("v"))));
                                e.setByteArray(CEventAttributeBase::AK_VersionGlobalID, "VERS");
                            }};
    cases << RoundTripCase {CEventType::ET_CreateDirectory, [](CEvent& e) {
                                e.createDirectory.setFilePath(QStringLiteral("/"));
                                e.createDirectory.setFileName(QStringLiteral("dir"));
                                e.createDirectory.setFileCreateTime(roundTripTime(7));
                                e.createDirectory.setFileTrashTime(roundTripTime(8));
                                e.createDirectory.setFileCreatorID("CREA");
                                e.createDirectory.setFileTrasherID("TRAS");
                                e.createDirectory.setFileAttributes(0x10);
                                e.createDirectory.setFilePermissions(0755);
                                e.createDirectory.setTargetTrashed(true);
                            }};
    cases << RoundTripCase {CEventType::ET_MoveDirectory, [](CEvent& e) {
                                e.moveDirectory.setFilePath(QStringLiteral("/a/"));
                                e.moveDirectory.setFileNewPath(QStringLiteral("/b/"));
                                e.moveDirectory.setFileDeletePath(QStringLiteral("/t/"));
                                e.moveDirectory.setFileName(QStringLiteral("d"));
                                e.moveDirectory.setFileNewName(QStringLiteral("e"));
                                e.moveDirectory.setFileCreateTime(roundTripTime(9));
                                e.moveDirectory.setFileTrashTime(roundTripTime(10));
                                e.moveDirectory.setFileCreatorID("CREA");
                                e.moveDirectory.setFileTrasherID("TRAS");
                                e.moveDirectory.setFileAttributes(0x10);
                                e.moveDirectory.setFilePermissions(0700);
                                e.moveDirectory.setFileDeletePathCount(1);
                                e.moveDirectory.setSourceTrashed(false);
                                e.moveDirectory.setTargetTrashed(true);
                            }};
    cases << RoundTripCase {CEventType::ET_DeleteDirectory, [](CEvent& e) {
                                e.deleteDirectory.setFilePath(QStringLiteral("/a/"));
                                e.deleteDirectory.setFileName(QStringLiteral("d"));
                            }};
    cases << RoundTripCase {CEventType::ET_SetPublishData, [](CEvent& e) {
                                e.setPublishData.setVersionGlobalID("VERS");
                                e.setPublishData.setPublisherID("PUBL");
                                e.setPublishData.setPublishName(QStringLiteral("report"));
                                e.setPublishData.setPublishTime(roundTripTime(11));
                                e.setPublishData.setPublishExpiryTime(roundTripTime(12));
                                e.setPublishData.setPublishFlags(3);
                                e.setPublishData.setPublishPassword("pw");
                                e.setPublishData.setPublished();
                            }};
    cases << RoundTripCase {
        CEventType::ET_SetCommentData, [](CEvent& e) {
            e.setCommentData.setCommentGlobalID("COMM");
            e.setCommentData.setVersionGlobalID("VERS");
            e.setCommentData.setCommenterID("WHO");
            // 70000 characters exceed 65535, so the text needs a length of four bytes.
            e.setCommentData.setComment(QString(70000, QLatin1Char('c')));
            // The second address starts with a two-byte UTF-8 character. No split literal is
            // needed here, since the @ after the escape is not a hex digit.
            e.setCommentData.setEmailUsers({QStringLiteral("a@b"), QString::fromUtf8("\xc3\xa9@x")});
            e.setCommentData.setCommentTime(roundTripTime(13));
            e.setCommentData.setCommented();
        }};
    cases << RoundTripCase {
        CEventType::ET_SetServerVersionCount, [](CEvent& e) { e.setServerVersionCount.setServerVersionCount(10); }};
    cases << RoundTripCase {CEventType::ET_CreateSnapshot, [](CEvent& e) {
                                e.createSnapshot.setSnapshotGlobalID("SNAP");
                                e.createSnapshot.setResourceGlobalID("RES");
                                e.createSnapshot.setSnapshotCreatorID("CREA");
                                e.createSnapshot.setSpaceLogPosition("pos");
                                e.createSnapshot.setFileFingerPrint("fp");
                                e.createSnapshot.setKernelVersion(QStringLiteral("4.1.0.1316"));
                                e.createSnapshot.setDatabaseVersion(35);
                                e.createSnapshot.setFileSize(12345);
                            }};
    cases << RoundTripCase {CEventType::ET_DeleteSnapshot, [](CEvent& e) {
                                e.deleteSnapshot.setSnapshotGlobalID("SNAP");
                                e.deleteSnapshot.setSnapshotDeleterID("DELE");
                            }};
    cases << RoundTripCase {
        CEventType::ET_SetSpaceMetaData, [](CEvent& e) {
            // Here the value inside the meta data is a date, which shows that nested values keep
            // types other than text and bytes.
            e.setMetaData(CEventAttributeBase::AK_SpaceMetaData,
                CMetaData(QStringLiteral("com.example.color"), QVariant(QDateTime::fromMSecsSinceEpoch(5, Qt::UTC))));
            e.setBool(CEventAttributeBase::AK_MetaCreated, true);
        }};
    cases << RoundTripCase {CEventType::ET_ImportFileVersion, [](CEvent& e) {
                                e.importFileVersion.setFilePath(QStringLiteral("/in/"));
                                e.importFileVersion.setFileName(QStringLiteral("f"));
                                e.importFileVersion.setFileGlobalID("FILE");
                                e.importFileVersion.setImportPathAndName(QStringLiteral("/home/ann/f"));
                                e.importFileVersion.setImportFileDeleteSource(true);
                            }};
    cases << RoundTripCase {CEventType::ET_ExportFileVersion, [](CEvent& e) {
                                e.exportFileVersion.setVersionGlobalID("VERS");
                                e.exportFileVersion.setExportPathAndName(QStringLiteral("/home/ann/out"));
                            }};
    const auto fillFs = [](CEvent& e) {
        // The view is built on the address of the event and its setters write into that event.
        // This way one function can fill events of several file system types, whatever their own
        // member is called.
        CFSFileCreatedEvent view(&e);
        view.setFSFilePath(QStringLiteral("/a/"));
        view.setFSFileName(QStringLiteral("f"));
        // Again more than 32 bits can hold.
        view.setFSFileSize(Q_UINT64_C(5000000000));
        view.setFSFileModifyTime(roundTripTime(14));
        view.setFSFileCreateTime(roundTripTime(15));
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, false);
        e.setBool(CEventAttributeBase::AK_FS_Force, true);
        e.setULongLong(CEventAttributeBase::AK_FS_FSID, 77);
    };
    cases << RoundTripCase {CEventType::ET_FS_FileCreated, fillFs};
    // fillFs is captured by value because the stored function outlives this call. A reference to
    // the local lambda would dangle once the list is returned.
    cases << RoundTripCase {CEventType::ET_FS_FileModified, [fillFs](CEvent& e) {
                                fillFs(e);
                                e.setULongLong(CEventAttributeBase::AK_FS_NewFSID, 78);
                            }};
    cases << RoundTripCase {CEventType::ET_FS_FileMoved, [fillFs](CEvent& e) {
                                fillFs(e);
                                e.fsFileMoved.setFSFileNewPath(QStringLiteral("/b/"));
                                e.fsFileMoved.setFSFileNewName(QStringLiteral("g"));
                                e.setULongLong(CEventAttributeBase::AK_FS_NewFSID, 79);
                            }};
    cases << RoundTripCase {CEventType::ET_FS_FileDeleted, [](CEvent& e) {
                                e.fsFileDeleted.setFSFilePath(QStringLiteral("/a/"));
                                e.fsFileDeleted.setFSFileName(QStringLiteral("f"));
                                e.setBool(CEventAttributeBase::AK_FS_IsDirectory, true);
                            }};
    return cases;
}

// Compares the attributes of `expected` that the form carries with those of
// `actual`, by declared type, and checks that `actual` holds nothing else.
void roundTripExpectSameAttributes(const CEvent& expected, const CEvent& actual, bool globalOnly)
{
    // Counts the attributes that must arrive. Together with the size check at the end it proves
    // that the loaded event has no additional ones, which the loop cannot see because it only
    // visits keys of the original.
    int carried = 0;
    const CValueMap& values = expected.valueMap();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int key = it.key();
        const auto k = static_cast<CEventAttributeBase::EventAttributeKey>(key);
        // In the server form local keys have to be missing from the loaded event. They are not
        // counted, so one that slips through fails here and again in the size check.
        if (globalOnly && CEventAttributes::isLocalKey(key)) {
            EXPECT_FALSE(actual.hasValue(k)) << key;
            continue;
        }
        const int type = CEventAttributes::declaredTypeOfKey(key);
        // Empty values are not written, so the loaded event must not have the key at all, in
        // either form.
        if (isEmptyAttributeValue(type, it.value())) {
            EXPECT_FALSE(actual.hasValue(k)) << key;
            continue;
        }
        ++carried;
        SCOPED_TRACE(attributeKeyToString(key).toStdString());
        // ASSERT leaves only this function, which has to return void for that reason. The calling
        // test goes on, and the getters below are not asked for a missing value.
        ASSERT_TRUE(actual.hasValue(k));
        // Lists of numbers, lists of byte arrays and meta data are compared through their typed
        // getters, since equality of two QVariants that hold custom types need not look at their
        // contents.
        switch (type) {
        case 15: EXPECT_EQ(actual.getUIntList(k), expected.getUIntList(k)); break;
        case 17: EXPECT_EQ(actual.getByteArrayList(k), expected.getByteArrayList(k)); break;
        case 18: EXPECT_EQ(actual.getMetaData(k), expected.getMetaData(k)); break;
        default:
            EXPECT_EQ(actual.getValue(k), expected.getValue(k));
            // QVariant converts between number types when it compares, so an unsigned 300 equals a
            // 64-bit 300. The separate type check catches a value that comes back with another
            // width.
            EXPECT_EQ(actual.getValue(k).userType(), expected.getValue(k).userType());
        }
    }
    EXPECT_EQ(actual.valueMap().size(), carried);
}

} // namespace

// Writes each event twice from the same object, loads both records into fresh events, and compares
// the stamp, the attributes and the bytes of a second write.
TEST(EventRoundTripTest, EveryTypeInTheFullAndServerForms)
{
    const QList<RoundTripCase> cases = roundTripCases();
    // Notices a row that is dropped or added by accident. The fingerprint test runs over the same
    // table without a count of its own.
    ASSERT_EQ(cases.size(), 27);
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(CEventType::eventTypeToString(c.type).toStdString());
        CEvent event = eventsStampedEvent(c.type);
        c.fill(event);
        // Comes after the fill function so that every case carries local attributes, which the
        // server form then has to leave out.
        roundTripAddHeader(event);
        ASSERT_TRUE(event.isValid());

        for (bool globalOnly : {false, true}) {
            SCOPED_TRACE(globalOnly ? "server form" : "full form");
            const QByteArray bytes = globalOnly ? event.serializeGlobal() : event.serialize();
            // An empty result is how serialization reports failure, so it is ruled out before
            // loading.
            ASSERT_FALSE(bytes.isEmpty());
            CEvent loaded;
            ASSERT_TRUE(loaded.deserialize(bytes));
            EXPECT_EQ(loaded.getEventType(), quint32(c.type));
            EXPECT_EQ(loaded.getUserGlobalID(), event.getUserGlobalID());
            EXPECT_EQ(loaded.getUserName(), event.getUserName());
            // Exact equality is right here, because the time is stored as the same eight-byte
            // double and never goes through text or rounding.
            EXPECT_EQ(loaded.getTimeStampDouble(), event.getTimeStampDouble());
            EXPECT_EQ(loaded.getEventTime(), event.getEventTime());
            roundTripExpectSameAttributes(event, loaded, globalOnly);
            // Writing the loaded event again gives the same bytes.
            EXPECT_EQ(globalOnly ? loaded.serializeGlobal() : loaded.serialize(), bytes);
        }
    }
}

// Derives the expected fingerprint form independently from the full form of a reduced copy, then
// checks that all ways to obtain the fingerprint agree with the MD5 of those bytes.
TEST(EventRoundTripTest, EveryTypeInTheFingerprintForm)
{
    for (const RoundTripCase& c : roundTripCases()) {
        SCOPED_TRACE(CEventType::eventTypeToString(c.type).toStdString());
        CEvent event = eventsStampedEvent(c.type);
        c.fill(event);
        roundTripAddHeader(event);

        // The fingerprint form is the full form without the time stamp and
        // the excluded keys.
        CEvent reduced(event);
        // The keys are taken from the untouched event while the copy is changed, so removing
        // entries does not disturb the loop.
        for (int key : event.valueMap().keys()) {
            if (CEventAttributes::isExcludedFromFingerprint(key))
                reduced.removeValue(static_cast<CEventAttributeBase::EventAttributeKey>(key));
        }
        QByteArray expected = reduced.serialize();
        // Cuts out the time stamp: the type and the flags take four bytes each, so the eight-byte
        // time starts at offset 8. A change to the record head has to be followed here.
        expected.remove(8, 8);
        const QByteArray form = event.serializeForFingerprint();
        EXPECT_EQ(form.toHex(), expected.toHex());

        QByteArray fingerprint;
        // One call returns the full record and fills in the fingerprint. The record must equal a
        // plain serialize(), so computing the fingerprint may not alter what is written.
        const QByteArray full = event.serializeWithFingerprint(fingerprint);
        EXPECT_EQ(full, event.serialize());
        EXPECT_EQ(fingerprint, CHash::md5(form));
        EXPECT_EQ(fingerprint, event.getFingerprint());
        EXPECT_EQ(fingerprint.size(), 16);
    }
}

// Sets a value under every key of both ranges in a single event, chosen by the declared type of
// the key, and sends it through the full and the server form.
TEST(EventRoundTripTest, EveryKeyOfEveryDeclaredTypeRoundTrips)
{
    // The type only has to be one the reader knows. The record accepts keys that this type does
    // not normally use.
    CEvent event = eventsStampedEvent(CEventType::ET_SetVersionData);
    QList<int> keys;
    for (int key = 1; key <= 70; ++key)
        keys << key;
    for (int key = 10001; key <= 10031; ++key)
        keys << key;
    for (int key : keys) {
        const auto k = static_cast<CEventAttributeBase::EventAttributeKey>(key);
        switch (CEventAttributes::declaredTypeOfKey(key)) {
        // Even keys get true and odd ones false, so both values occur.
        case 1: event.setBool(k, key % 2 == 0); break;
        // The key times 1000 gives each key its own number and crosses a width limit: key 65 gives
        // 65000, which fits in 16 bits, and key 66 gives 66000, which does not. A required feature
        // above 1 would make the reader refuse the record.
        case 3:
        case 5:
            // Key 55 stays at the feature level this program knows.
            event.setUInt(k, key == CEventAttributeBase::AK_RequiredFeatureID ? 1u : uint(key) * 1000u);
            break;
        // Bit 40 lies outside 32 bits, and the added key keeps the values distinct.
        case 6: event.setULongLong(k, (Q_UINT64_C(1) << 40) + quint64(key)); break;
        case 8: event.setDateTime(k, roundTripTime(key)); break;
        case 9: event.setByteArray(k, QByteArray("b-") + QByteArray::number(key)); break;
        case 12:
        case 13:
        case 14: event.setString(k, QString::fromUtf8("\xc3\xbc-") + QString::number(key)); break;
        case 15: event.setUIntList(k, {uint(key), 70000u}); break;
        case 16: event.setStringList(k, {QString::number(key), QStringLiteral("x")}); break;
        // An item of 256 bytes is the shortest whose length no longer fits in one byte.
        case 17: event.setByteArrayList(k, {QByteArray::number(key), QByteArray(256, 'l')}); break;
        case 18: event.setMetaData(k, CMetaData(QStringLiteral("m%1").arg(key), QVariant(quint64(key)))); break;
        // Reached by a key whose declared type has no branch above. It ends the test, so such a
        // key cannot be skipped unnoticed.
        default: FAIL() << key;
        }
    }
    // 70 keys from the first range and 31 from the second. A setter that stores nothing or hits
    // another key would lower the number.
    ASSERT_EQ(event.valueMap().size(), 101);
    CEvent loaded;
    ASSERT_TRUE(loaded.deserialize(event.serialize()));
    roundTripExpectSameAttributes(event, loaded, false);
    CEvent loadedGlobal;
    ASSERT_TRUE(loadedGlobal.deserialize(event.serializeGlobal()));
    roundTripExpectSameAttributes(event, loadedGlobal, true);
}

/*
 * Checks the typed views through which a CEvent's attributes are read and written. A view holds
 * only a pointer to its event, so all views of one event work on the same keys, and changes made
 * through one are seen by the others. Whether the event's type fits a view is a separate question,
 * answered by checkType and isValid, and reading through a view of another type still works. The
 * tests also fix what getters return for absent, empty or unusual values and which extra keys some
 * setters write.
 */
#include <gtest/gtest.h>

#include "EventsTestUtil.h"
#include "QmLogCapture.h"
#include "events/CEvent.h"

// With no event behind it, a view logs an assertion naming "c" and carries on: getters return an
// empty default and setters have nothing to write to.
TEST(EventWrapperTest, UnboundViewAssertsAndReadsEmpty)
{
    CCreateFileVersionEvent view;
    {
        // Each block has its own capture, so the count of 1 belongs to the single call made inside
        // it.
        QmLogCapture log;
        EXPECT_TRUE(view.getFileName().isEmpty());
        EXPECT_EQ(log.count(QStringLiteral("ASSERT: \"c\"")), 1) << log.text().toStdString();
    }
    {
        QmLogCapture log;
        view.setFileName(QStringLiteral("x"));
        EXPECT_EQ(log.count(QStringLiteral("ASSERT: \"c\"")), 1);
    }
    EXPECT_EQ(view.getFileSize(), 0);
    EXPECT_FALSE(view.isFileCompressed());
    EXPECT_TRUE(CMoveFileEvent().getEventTime().isNull());
    EXPECT_TRUE(CSetSpaceMetaDataEvent().getSpaceMetaData().isEmpty());
    {
        QmLogCapture log;
        // On a bound view these rights also lead to a second key, AK_RequiredFeatureID, yet just
        // one assertion may be logged here, so the setter has to give up at its first check.
        CSetUserDataEvent().setUserRights(0xFFF);
        EXPECT_EQ(log.count(QStringLiteral("ASSERT: \"c\"")), 1);
    }
    EXPECT_FALSE(view.isValid());
}

// Runs every view against every listed type. The views are held by base class pointer, so
// checkType must dispatch to the derived class for the expected lists to hold.
TEST(EventWrapperTest, TypeTestsOfEveryView)
{
    CEvent event;
    struct Case
    {
        const ClassWrapper<CEvent>* view;
        QList<quint32> types;
    };
    // createFileVersion is the one view that accepts two types, 6 and 7; the others accept exactly
    // one.
    const Case cases[] = {
        {&event.joinSpace, {1}},
        {&event.leaveSpace, {2}},
        {&event.kickUser, {3}},
        {&event.inviteUser, {4}},
        {&event.setUserData, {5}},
        {&event.createFileVersion, {6, 7}},
        {&event.moveFile, {8}},
        {&event.deleteFileVersion, {9}},
        {&event.setCurrentFileVersion, {10}},
        {&event.setFileData, {11}},
        {&event.setVersionData, {12}},
        {&event.createDirectory, {13}},
        {&event.moveDirectory, {14}},
        {&event.deleteDirectory, {15}},
        {&event.setPublishData, {16}},
        {&event.setCommentData, {17}},
        {&event.setServerVersionCount, {18}},
        {&event.createSnapshot, {19}},
        {&event.deleteSnapshot, {20}},
        {&event.setSpaceMetaData, {21}},
        {&event.importFileVersion, {10001}},
        {&event.exportFileVersion, {10002}},
        {&event.fsFileCreated, {10003}},
        {&event.fsFileModified, {10004}},
        {&event.fsFileMoved, {10005}},
        {&event.fsFileDeleted, {10006}},
    };
    // These values match no view. They include the direct neighbours of both ranges, such as 22
    // after 21 and 10000 before 10001, so a range test that is off by one fails.
    QList<quint32> allTypes {0, 22, 10000, 10007, 64535, 64536, 64537, 64538, 64539};
    for (quint32 t = 1; t <= 21; ++t)
        allTypes << t;
    for (quint32 t = 10001; t <= 10006; ++t)
        allTypes << t;
    for (const Case& c : cases) {
        EXPECT_FALSE(c.view->checkType(nullptr));
        EXPECT_EQ(c.view->c, &event);
        // The same event is retyped in place and the views are not rebuilt, so validity must come
        // from the event's current type and not from a result kept at construction.
        for (quint32 type : allTypes) {
            SCOPED_TRACE(type);
            event.setEventType(type);
            EXPECT_EQ(c.view->checkType(&event), c.types.contains(type));
            EXPECT_EQ(c.view->isValid(&event), c.types.contains(type));
            // Without an argument, isValid tests the bound event and must agree with the two calls
            // above.
            EXPECT_EQ(c.view->isValid(), c.types.contains(type));
        }
    }
    // The base wrapper has no type list: it accepts the event, left at type 10006 by the loop, and
    // refuses just the null pointer.
    const ClassWrapper<CEvent> base(&event);
    EXPECT_TRUE(base.checkType(&event));
    EXPECT_FALSE(base.checkType(nullptr));
}

// Getters do not depend on the type test: the ID written through createFileVersion is readable
// through a move view that reports itself invalid.
TEST(EventWrapperTest, ViewOfAnotherTypeReachesTheSameKeys)
{
    CEvent event(CEventType::ET_CreateFileVersion);
    event.createFileVersion.setFileGlobalID("FILE");
    const CMoveFileEvent view(&event);
    EXPECT_FALSE(view.isValid());
    EXPECT_EQ(view.getFileGlobalID(), QByteArray("FILE"));
    // Copying a view copies the pointer and not the event, so the event has to outlive both views.
    const CMoveFileEvent copy(view);
    EXPECT_EQ(copy.c, &event);
}

// Paths are stored exactly as given and normalised when read. A directory key gets forward
// slashes, single separators and a slash at both ends, while a path text gets no added slashes:
// a\b reads as /a/b/ through getFilePath and as a/b through getImportPathAndName.
TEST(EventWrapperTest, DirectoryKeysAndPathTexts)
{
    struct Case
    {
        const char* stored;
        const char* dirKey;
        const char* pathText;
    };
    // Special rows: a drive path gets a trailing slash but no leading one, the root stays a single
    // slash, and an empty path stays empty instead of turning into the root.
    const Case cases[] = {
        {"a\\b", "/a/b/", "a/b"},
        {"/a/b/", "/a/b/", "/a/b"},
        {"a//b", "/a/b/", "a/b"},
        {"/", "/", "/"},
        {"folder\\sub", "/folder/sub/", "folder/sub"},
        {"C:\\x\\y.txt", "C:/x/y.txt/", "C:/x/y.txt"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CEvent event(CEventType::ET_ImportFileVersion);
        event.importFileVersion.setFilePath(QString::fromLatin1(c.stored));
        event.importFileVersion.setImportPathAndName(QString::fromLatin1(c.stored));
        // Reading by key bypasses the view's normalisation and shows the stored text unchanged.
        EXPECT_EQ(event.getString(CEventAttributeBase::AK_FilePath), QString::fromLatin1(c.stored));
        EXPECT_EQ(event.importFileVersion.getFilePath(), QString::fromLatin1(c.dirKey));
        EXPECT_EQ(event.importFileVersion.getImportPathAndName(), QString::fromLatin1(c.pathText));
    }
    // An absent path reads as empty in both forms, just like a stored empty one.
    const CEvent empty;
    EXPECT_TRUE(empty.moveFile.getLocalPath().isEmpty());
    EXPECT_TRUE(empty.exportFileVersion.getExportPathAndName().isEmpty());
}

// Setting rights may also write AK_RequiredFeatureID. Of the values tried, 0x7FF leaves that key
// absent, while 0x800 and 0xFFF set it to 1.
TEST(EventWrapperTest, RightsSetters)
{
    CEvent join(CEventType::ET_JoinSpace);
    join.joinSpace.setUserRights(0xFFF);
    EXPECT_EQ(join.joinSpace.getUserRights(), 0xFFFu);
    EXPECT_EQ(join.getUInt(CEventAttributeBase::AK_RequiredFeatureID), 1u);

    CEvent join2(CEventType::ET_JoinSpace);
    join2.joinSpace.setUserRights(0x7FF);
    EXPECT_FALSE(join2.hasValue(CEventAttributeBase::AK_RequiredFeatureID));
    // The join view writes no AK_HasUserRights, whereas the user data view below can tell whether
    // rights were set.
    EXPECT_FALSE(join2.hasValue(CEventAttributeBase::AK_HasUserRights));

    CEvent data(CEventType::ET_SetUserData);
    EXPECT_FALSE(data.setUserData.hasUserRights());
    data.setUserData.setUserRights(0x7FF);
    EXPECT_TRUE(data.setUserData.hasUserRights());
    EXPECT_EQ(data.setUserData.getUserRights(), 0x7FFu);
    EXPECT_FALSE(data.hasValue(CEventAttributeBase::AK_RequiredFeatureID));
    data.setUserData.setUserRights(0x800);
    EXPECT_EQ(data.getUInt(CEventAttributeBase::AK_RequiredFeatureID), 1u);
}

// The name wins: the email address is stored only when the name is empty, and the key that was not
// chosen stays absent.
TEST(EventWrapperTest, UserNameOrEmail)
{
    CEvent byMail(CEventType::ET_SetUserData);
    byMail.setUserData.setUserNameOrEmail(QString(), QStringLiteral("a@b"));
    EXPECT_EQ(byMail.setUserData.getRegistrationEmail(), QStringLiteral("a@b"));
    EXPECT_FALSE(byMail.hasValue(CEventAttributeBase::AK_UserName));

    CEvent byName(CEventType::ET_SetUserData);
    byName.setUserData.setUserNameOrEmail(QStringLiteral("ann"), QStringLiteral("a@b"));
    EXPECT_EQ(byName.setUserData.getUserName(), QStringLiteral("ann"));
    EXPECT_FALSE(byName.hasValue(CEventAttributeBase::AK_RegistrationEmail));
}

TEST(EventWrapperTest, PublishAndCommentFlags)
{
    CEvent event(CEventType::ET_SetPublishData);
    EXPECT_FALSE(event.setPublishData.hasPublishFlags());
    EXPECT_FALSE(event.setPublishData.hasPublishExpiryTime());
    EXPECT_FALSE(event.setPublishData.hasPublishPassword());
    EXPECT_FALSE(event.setPublishData.isPublished());
    // Presence and value are separate: zero flags, a null expiry time and an empty password all
    // count as set once their setter has run.
    event.setPublishData.setPublishFlags(0);
    EXPECT_TRUE(event.setPublishData.hasPublishFlags());
    EXPECT_EQ(event.setPublishData.getPublishFlags(), 0u);
    event.setPublishData.setPublishExpiryTime(QDateTime());
    EXPECT_TRUE(event.setPublishData.hasPublishExpiryTime());
    EXPECT_TRUE(event.setPublishData.getPublishExpiryTime().isNull());
    event.setPublishData.setPublishPassword(QByteArray());
    EXPECT_TRUE(event.setPublishData.hasPublishPassword());
    event.setPublishData.setPublished();
    // Publishing and unpublishing are two independent marks. The second call does not clear the
    // first, so both read as true; the comment marks below behave the same way.
    event.setPublishData.setUnPublished();
    EXPECT_TRUE(event.setPublishData.isPublished());
    EXPECT_TRUE(event.setPublishData.isUnPublished());
    event.setPublishData.setPublishName(QStringLiteral("n"));
    // Reading by key pins where the view keeps the name, which a getter and setter pair alone
    // would not show.
    EXPECT_EQ(event.getString(CEventAttributeBase::AK_VersionPublishName), QStringLiteral("n"));
    event.setPublishData.setPublisherID("P");
    EXPECT_EQ(event.getByteArray(CEventAttributeBase::AK_VersionPublisherID), QByteArray("P"));

    CEvent comment(CEventType::ET_SetCommentData);
    EXPECT_FALSE(comment.setCommentData.isCommented());
    comment.setCommentData.setCommented();
    comment.setCommentData.setUnCommented();
    EXPECT_TRUE(comment.setCommentData.isCommented());
    EXPECT_TRUE(comment.setCommentData.isUnCommented());
}

// The event time lives in the header as milliseconds in a double, which holds 1500000000123
// exactly. Header fields are the same through any view, so leaveSpace reads what joinSpace wrote.
TEST(EventWrapperTest, EventTimeSetterAndHeaderAccessors)
{
    CEvent event(CEventType::ET_JoinSpace);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1500000000123LL, Qt::UTC);
    event.joinSpace.setEventTime(time);
    EXPECT_EQ(event.getTimeStampDouble(), 1500000000123.0);
    EXPECT_EQ(event.leaveSpace.getEventTime(), time);
    event.joinSpace.setUserGlobalID("DEV");
    EXPECT_EQ(event.leaveSpace.getUserGlobalID(), QByteArray("DEV"));

    // The header cannot keep a null time: it becomes 0.0 and reads back as the start of 1970,
    // unlike the publish expiry time, which stays null.
    event.joinSpace.setEventTime(QDateTime());
    EXPECT_EQ(event.getTimeStampDouble(), 0.0);
    EXPECT_EQ(event.joinSpace.getEventTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
}

namespace {

// An event whose values can be stored without the type test.
class WrapperRawEvent : public CEvent
{
public:
    using CEvent::CEvent;
    using CEvent::insertValue;
};

} // namespace

TEST(EventWrapperTest, SizesListsAndMetaData)
{
    WrapperRawEvent event(CEventType::ET_CreateFileVersion);
    // 2 to the power 33 does not fit in 32 bits, so a narrowing anywhere on the way would change
    // the result.
    event.createFileVersion.setFileSize(Q_UINT64_C(1) << 33);
    EXPECT_EQ(event.createFileVersion.getFileSize(), qint64(1) << 33);
    // insertValue stores a signed variant directly, and the getter must hand back its sign.
    event.insertValue(CEventAttributeBase::AK_FileSize, QVariant(qint64(-5)));
    EXPECT_EQ(event.createFileVersion.getFileSize(), -5);

    WrapperRawEvent current(CEventType::ET_SetCurrentFileVersion);
    current.setCurrentFileVersion.setConflictedVersionNos({1, 2});
    EXPECT_EQ(current.setCurrentFileVersion.getConflictedVersionNos(), (QList<quint32> {1, 2}));
    // An entry that is no number reads as 0 and keeps its place, so 3, text, 4 gives 3, 0, 4 and
    // the list length is unchanged.
    CValueList mixed;
    mixed << QVariant(3u) << QVariant(QStringLiteral("not a number")) << QVariant(4u);
    current.insertValue(CEventAttributeBase::AK_ConflictedVersionNos, QVariant::fromValue(mixed));
    EXPECT_EQ(current.setCurrentFileVersion.getConflictedVersionNos(), (QList<quint32> {3, 0, 4}));

    CEvent meta(CEventType::ET_SetSpaceMetaData);
    EXPECT_TRUE(meta.setSpaceMetaData.getSpaceMetaDataName().isEmpty());
    EXPECT_TRUE(meta.setSpaceMetaData.getSpaceMetaDataValue().isEmpty());
    meta.setMetaData(CEventAttributeBase::AK_SpaceMetaData, CMetaData(QStringLiteral("color"), QVariant(7u)));
    EXPECT_EQ(meta.setSpaceMetaData.getSpaceMetaDataName(), QStringLiteral("color"));
    // The value getter converts to text, so 7u reads as "7", while the metadata object itself
    // still holds the unsigned number.
    EXPECT_EQ(meta.setSpaceMetaData.getSpaceMetaDataValue(), QStringLiteral("7"));
    EXPECT_EQ(meta.setSpaceMetaData.getSpaceMetaData().getValue(), QVariant(7u));
}

// A null name and a zero size are stored rather than skipped, so hasValue tells whether a key was
// set, not whether its value is non-empty.
TEST(EventWrapperTest, SettersStoreEmptyValuesAndFileSystemViews)
{
    CEvent event(CEventType::ET_FS_FileMoved);
    event.fsFileMoved.setFSFileName(QString());
    EXPECT_TRUE(event.hasValue(CEventAttributeBase::AK_FS_FileName));
    event.fsFileMoved.setFSFileSize(0);
    EXPECT_TRUE(event.hasValue(CEventAttributeBase::AK_FS_FileSize));
    event.fsFileMoved.setFSFileNewPath(QStringLiteral("x\\y"));
    // The new path is read in the directory key form, with a slash at both ends.
    EXPECT_EQ(event.fsFileMoved.getFSFileNewPath(), QStringLiteral("/x/y/"));
    event.fsFileMoved.setFSFileCreateTime(QDateTime::fromMSecsSinceEpoch(10, Qt::UTC));
    EXPECT_TRUE(event.hasValue(CEventAttributeBase::AK_FS_FileCreateTime));
    EXPECT_FALSE(event.fsFileMoved.isFSDirectory());
    // The flags are written by key on the event itself; until then an absent flag reads as false.
    event.setBool(CEventAttributeBase::AK_FS_IsDirectory, true);
    event.setBool(CEventAttributeBase::AK_FS_Force, true);
    EXPECT_TRUE(event.fsFileMoved.isFSDirectory());
    EXPECT_TRUE(event.fsFileMoved.isFSForce());
    // The delete view reads the same directory key, although the event is a move.
    EXPECT_TRUE(event.fsFileDeleted.isFSDirectory());
}

/*
 * Checks how a Space record is written to XML, read back, filled from an invitation, turned into a
 * root folder and checked on receipt. A CSpace writes its fields as child elements and a
 * CSpaceInfo reads them, so the first two tests compare the record with the Space it came from.
 * The reading test feeds hand-written XML instead, which reaches malformed and missing values. The
 * invitation, root folder and receipt tests hold the Spaces folder setting at a known path,
 * because a record without a folder of its own falls back to it.
 */
#include <QDomDocument>
#include <QXmlStreamWriter>

#include "SpaceLifecycleTestUtil.h"
#include "SpaceStateTestUtil.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceInvitation.h"

namespace {

class SpaceInfoTest : public SpaceStateTest
{
protected:
    // The "Space" element as a backup writes it.
    static QByteArray writeElement(const CSpace& space)
    {
        // writeSpaceInfo adds only the child elements, so the enclosing element must be opened
        // before the call and closed after it; otherwise the document would have no single root to
        // parse.
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("Space"));
        space.writeSpaceInfo(writer);
        writer.writeEndElement();
        writer.writeEndDocument();
        return bytes;
    }

    // The caller passes the document in so that it outlives the element returned from it. A parse
    // error is recorded as a test failure without stopping the test, so callers still get an
    // element back.
    static QDomElement parse(const QByteArray& xml, QDomDocument& doc)
    {
        EXPECT_TRUE(doc.setContent(xml));
        return doc.documentElement();
    }

    // Starts from a default record, so a field whose element is missing from the XML shows its
    // default in the result.
    static CSpaceInfo read(const QByteArray& xml)
    {
        QDomDocument doc;
        CSpaceInfo info;
        info.readFromXml(parse(xml, doc));
        return info;
    }

    // Looks at the written text without going through CSpaceInfo, so a mistake shared by writer
    // and reader cannot cancel out. A missing element gives the same empty text as an empty one;
    // the tag list in the first test tells them apart.
    static QString childText(const QByteArray& xml, const QString& tag)
    {
        QDomDocument doc;
        return parse(xml, doc).firstChildElement(tag).text();
    }

    // A record that passes every check of a received record.
    static CSpaceInfo goodRecord()
    {
        // LogPageSize and Mode stay at their defaults. The receipt cases change a fresh copy of
        // this record, so a refusal can be traced to the fields that the case sets.
        CSpaceInfo info;
        info.SpaceURL = CTransferUrl(QStringLiteral("https://42@host.example/spaces/abc"));
        info.GlobalSpaceID = "G0000000000000000000000000000001";
        info.SpaceName = QStringLiteral("Team");
        info.SpacePath = CPath(QStringLiteral("/home/user/Spaces"));
        return info;
    }
};

TEST_F(SpaceInfoTest, WrittenElementsReadBackIntoTheSameRecord)
{
    SpaceStateSeed seed;
    // The last folder name holds characters that XML must escape, and it becomes the Space name.
    // It also differs from the original name Reports, so the checks below would show the two being
    // swapped.
    seed.spaceRoot = QStringLiteral("/home/user/Spaces/Team & <Co>");
    seed.url = "kx2://42@host.example:8443/spaces/abc";
    QSharedPointer<CSpace> space = makeSpace(seed);
    const QByteArray xml = writeElement(*space);

    // Every element is written, in its order, empty or not.
    QDomDocument doc;
    QStringList tags;
    for (QDomElement e = parse(xml, doc).firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    EXPECT_EQ(tags,
        QStringList({"GlobalSpaceID", "SpaceName", "OriginalName", "SpaceURL", "SpaceKey", "SpaceRights",
            "VersionCount", "OwnerRegUserName", "GlobalServerID", "LogPageSize", "CreationTime", "CreatorUserName",
            "CreatorUserDisplayName", "CreatorRegServer", "SpaceServerFlags", "SpacePath"}));

    // The unset version count is the unsigned form of -1.
    EXPECT_EQ(childText(xml, "VersionCount"), QStringLiteral("4294967295"));
    // Only the parent folder is stored here; the last part of the root travels as SpaceName.
    // spaceRoot() joins both again, which the last check compares with the Space's own root.
    EXPECT_EQ(childText(xml, "SpacePath"), QStringLiteral("/home/user/Spaces"));

    const CSpaceInfo info = read(xml);
    EXPECT_EQ(info.GlobalSpaceID, space->getGlobalID());
    EXPECT_EQ(info.SpaceName, space->getSpaceName());
    EXPECT_EQ(info.OriginalName, QStringLiteral("Reports"));
    EXPECT_EQ(info.SpaceURL, space->getSpaceURL());
    // The protocol survives the text form.
    EXPECT_EQ(info.SpaceURL.type(), int(CTransferUrl::eKX2));
    EXPECT_EQ(info.SpaceKey, space->getSpaceKeyText());
    EXPECT_EQ(info.VersionCount, CSpaceInfo::kUnlimitedVersions);
    // 4294967295 is 2^32 - 1, so the cast to a signed 32-bit int gives -1 again.
    EXPECT_EQ(static_cast<int>(info.VersionCount), -1);
    EXPECT_EQ(info.GlobalServerID, QByteArray("depot-1"));
    EXPECT_EQ(info.LogPageSize, 8388608u);
    EXPECT_EQ(info.CreationTime, QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    EXPECT_EQ(info.SpacePath, CPath(QStringLiteral("/home/user/Spaces")));
    EXPECT_EQ(info.spaceRoot(), space->getSpaceRoot());
}

TEST_F(SpaceInfoTest, NoTimeNoRootAndHostFlagsAreWrittenAsTheyAreMeant)
{
    SpaceStateSeed seed;
    seed.spaceRoot = QString();
    QSharedPointer<CSpace> space = makeSpace(seed);
    // An invalid time is written as 0, and reading 0 has to give an invalid time again instead of
    // the start of 1970.
    space->record().CreationTime = QDateTime();
    // The host says clients use https although the stored flags lack it.
    CHostQuotaInfo host;
    host.hostUseHttps = 1;
    space->setHostQuotaInfo(host);

    const QByteArray xml = writeElement(*space);
    EXPECT_EQ(childText(xml, "CreationTime"), QStringLiteral("0"));
    EXPECT_EQ(childText(xml, "SpacePath"), QString());
    // Masks the one bit under test, so other flags that the Space carries do not matter.
    EXPECT_EQ(childText(xml, "SpaceServerFlags").toUInt() & CSpace::SF_HttpsUsedByClients,
              uint(CSpace::SF_HttpsUsedByClients));

    CSpaceInfo info;
    // A valid time is set first, so the check below proves that reading 0 clears the field and
    // does not just leave a default in place.
    info.CreationTime = QDateTime::currentDateTimeUtc();
    QDomDocument doc;
    info.readFromXml(parse(xml, doc));
    EXPECT_FALSE(info.CreationTime.isValid());
    EXPECT_TRUE(info.SpacePath.isEmpty());
}

TEST_F(SpaceInfoTest, ReadingTakesWhatIsThereAndNeverFails)
{
    struct Case
    {
        const char* name;
        const char* children;
        std::function<void(const CSpaceInfo&)> check;
    };
    const Case cases[] = {
        {"only the ID keeps the defaults", "<GlobalSpaceID>G1</GlobalSpaceID>",
            [](const CSpaceInfo& i) {
                EXPECT_EQ(i.GlobalSpaceID, QByteArray("G1"));
                // This default matters to checkReceived, which refuses a page size of 0: a record
                // without the element passes that check with 2000.
                EXPECT_EQ(i.LogPageSize, 2000u);
                EXPECT_EQ(i.VersionCount, CSpaceInfo::kUnlimitedVersions);
                EXPECT_EQ(i.SpaceRights, 0u);
                EXPECT_TRUE(i.SpaceURL.isEmpty());
            }},
        {"malformed numbers are 0",
            "<LogPageSize>many</LogPageSize><VersionCount>-3</VersionCount><SpaceRights>0x7FF</SpaceRights>"
            "<SpaceServerFlags>99999999999</SpaceServerFlags>",
            [](const CSpaceInfo& i) {
                // A malformed element differs from a missing one: the field becomes 0 and loses
                // its default. Here "many" is no number, -3 does not fit an unsigned field, 0x7FF
                // is not decimal and 99999999999 is above the 32-bit limit of 4294967295. For the
                // page size, the 0 then makes checkReceived refuse the record.
                EXPECT_EQ(i.LogPageSize, 0u);
                EXPECT_EQ(i.VersionCount, 0u);
                EXPECT_EQ(i.SpaceRights, 0u);
                EXPECT_EQ(i.SpaceServerFlags, 0u);
            }},
        {"a later duplicate wins", "<SpaceName>One</SpaceName><Other>x</Other><SpaceName>Two</SpaceName>",
            [](const CSpaceInfo& i) { EXPECT_EQ(i.SpaceName, QStringLiteral("Two")); }},
        {"tags are case-sensitive", "<spacename>lower</spacename>",
            [](const CSpaceInfo& i) { EXPECT_TRUE(i.SpaceName.isEmpty()); }},
        {"an unsupported scheme is no URL", "<SpaceURL>ftp://host.example/x</SpaceURL>",
            [](const CSpaceInfo& i) { EXPECT_TRUE(i.SpaceURL.isEmpty()); }},
        {"a WebDAV URL keeps its type", "<SpaceURL>davs://dav.example/x</SpaceURL>",
            [](const CSpaceInfo& i) { EXPECT_EQ(i.SpaceURL.type(), int(CTransferUrl::eDAV)); }},
        {"times out of range are no time", "<CreationTime>-5</CreationTime>",
            [](const CSpaceInfo& i) { EXPECT_FALSE(i.CreationTime.isValid()); }},
        {"a huge time is no time", "<CreationTime>9223372036854775807</CreationTime>",
            [](const CSpaceInfo& i) { EXPECT_FALSE(i.CreationTime.isValid()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(read(QByteArray("<Space>") + c.children + "</Space>"));
    }
}

TEST_F(SpaceInfoTest, FromInvitationTakesTheSpaceAndPutsItIntoTheSpacesFolder)
{
    // Must be set before fromInvitation, which takes SpacePath from this setting; the invitation
    // below names no folder.
    LifecycleSettingGuard spaces(ESetting::SpacesPath, QStringLiteral("/srv/spaces"));
    CSpaceInvitation inv;
    inv.SpaceURL = CTransferUrl(QStringLiteral("kx2://7@host.example/log"));
    inv.GlobalSpaceID = "G2";
    inv.SpaceName = QStringLiteral("Shared");
    inv.SpaceRights = QStringLiteral("1345");
    inv.LogPageSize = 500;
    inv.VersionCount = 12;

    CSpaceInfo info;
    // Not set in the invitation, so the value has to survive: fromInvitation leaves this field
    // alone.
    info.CreatorUserDisplayName = QStringLiteral("kept");
    info.fromInvitation(CSpaceInfo::eJoinAccepted, true, false, inv);
    EXPECT_EQ(info.Mode, 0);
    EXPECT_EQ(info.Flags, 1u);
    EXPECT_EQ(info.SpaceURL, inv.SpaceURL);
    // The invitation carries the rights as text, which is read as a decimal number.
    EXPECT_EQ(info.SpaceRights, 1345u);
    EXPECT_EQ(info.LogPageSize, 500u);
    EXPECT_EQ(info.VersionCount, 12u);
    EXPECT_EQ(info.CreatorUserDisplayName, QStringLiteral("kept"));
    EXPECT_EQ(info.SpacePath, CPath(QStringLiteral("/srv/spaces")));
    EXPECT_EQ(info.spaceRoot(), CPath(QStringLiteral("/srv/spaces/Shared")));

    CSpaceInfo automatic;
    automatic.fromInvitation(CSpaceInfo::eJoinAccepted, false, true, inv);
    // Both calls pass eJoinAccepted, and the two booleans make the difference: true and false gave
    // Mode 0 with Flags 1, false and true give eJoinAutomatic with Flags 0.
    EXPECT_EQ(automatic.Mode, int(CSpaceInfo::eJoinAutomatic));
    EXPECT_EQ(automatic.Flags, 0u);

    // A null invitation changes nothing.
    CSpaceInfo untouched;
    // Both booleans are true here, so a Mode or Flags written before the null check would show.
    untouched.fromInvitation(CSpaceInfo::eJoinAccepted, true, true, CSpaceInvitation());
    EXPECT_TRUE(untouched.GlobalSpaceID.isEmpty());
    EXPECT_EQ(untouched.Mode, 0);
    EXPECT_EQ(untouched.Flags, 0u);
}

TEST_F(SpaceInfoTest, SpaceRootIsNeverTheSpacesFolderItself)
{
    LifecycleSettingGuard spaces(ESetting::SpacesPath, QStringLiteral("/srv/spaces"));
    CSpaceInfo info;
    info.SpaceName = QStringLiteral("Docs");
    // SpacePath is still empty, so the Spaces folder setting is used. Once SpacePath is set, it
    // wins over the setting.
    EXPECT_EQ(info.spaceRoot(), CPath(QStringLiteral("/srv/spaces/Docs")));
    info.SpacePath = CPath(QStringLiteral("/data"));
    EXPECT_EQ(info.spaceRoot(), CPath(QStringLiteral("/data/Docs")));
    info.SpaceName.clear();
    // Without a name the join would give /data, the folder that holds the Spaces, so the result is
    // empty instead.
    EXPECT_TRUE(info.spaceRoot().isEmpty());
}

TEST_F(SpaceInfoTest, ReceivedRecordsAreCheckedBeforeTheyBecomeSpaces)
{
    struct Case
    {
        const char* name;
        std::function<void(CSpaceInfo&)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"a good record", [](CSpaceInfo&) {}, true},
        {"every supported scheme", [](CSpaceInfo& i) { i.SpaceURL = CTransferUrl(QStringLiteral("kxp://host.example/x")); }, true},
        {"an unsupported scheme", [](CSpaceInfo& i) { i.SpaceURL = CTransferUrl(QStringLiteral("file:///etc/passwd")); }, false},
        {"an unsupported scheme, archived",
            [](CSpaceInfo& i) {
                // Mode 4 marks the record as archived. Among these cases that relaxes the folder
                // check alone: a bad scheme, page size or name is refused as in a live record.
                i.Mode = 4;
                i.SpaceURL = CTransferUrl(QStringLiteral("gopher://host.example/x"));
            },
            false},
        {"no ID", [](CSpaceInfo& i) { i.GlobalSpaceID.clear(); }, false},
        {"log page size 0", [](CSpaceInfo& i) { i.LogPageSize = 0; }, false},
        {"log page size 0, archived",
            [](CSpaceInfo& i) {
                i.Mode = 4;
                i.LogPageSize = 0;
            },
            false},
        {"no name", [](CSpaceInfo& i) { i.SpaceName.clear(); }, false},
        {"a name that climbs", [](CSpaceInfo& i) { i.SpaceName = QStringLiteral(".."); }, false},
        {"a name with a separator", [](CSpaceInfo& i) { i.SpaceName = QStringLiteral("a/../../etc"); }, false},
        {"a bad name, archived",
            [](CSpaceInfo& i) {
                i.Mode = 4;
                i.SpaceName = QStringLiteral("x/y");
            },
            false},
        {"a relative folder", [](CSpaceInfo& i) { i.SpacePath = CPath(QStringLiteral("../../tmp")); }, false},
        {"a Windows folder", [](CSpaceInfo& i) { i.SpacePath = CPath(QStringLiteral("C:/Spaces")); }, false},
        {"a relative folder, archived, goes to the Spaces folder",
            [](CSpaceInfo& i) {
                // A relative folder is refused in a live record, but an archived one is accepted
                // because the Spaces folder takes its place.
                i.Mode = 4;
                i.SpacePath = CPath(QStringLiteral("rel"));
            },
            true},
        {"an empty folder means the Spaces folder", [](CSpaceInfo& i) { i.SpacePath = CPath(); }, true},
    };
    LifecycleSettingGuard spaces(ESetting::SpacesPath, QStringLiteral("/srv/spaces"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one case's change does not reach the next.
        CSpaceInfo info = goodRecord();
        c.change(info);
        QString error;
        EXPECT_EQ(info.checkReceived(&error), c.accepted);
        // Ties the message to the result: a refusal must fill the text, and an accepted record
        // must leave it empty.
        EXPECT_EQ(error.isEmpty(), c.accepted) << qPrintable(error);
    }
}

} // namespace

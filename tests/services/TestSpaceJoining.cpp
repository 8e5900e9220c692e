/*
 * Turns invitations into local Spaces and reads the outcome back from the tbl_space rows. Each
 * test fills a CSpaceInfo from an invitation, hands it to a creator and looks the new row up by
 * its global ID. Covered are a folder name already taken, an archive Space that replaces a deleted
 * row, and records that have to be refused without leaving a row.
 */
#include <QFileInfo>

#include "../core/SpaceCreationTestUtil.h"
#include "services/CCreateNewSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceInvitation.h"

namespace {

class SpaceJoiningTest : public SpaceCreationTest
{ };

TEST_F(SpaceJoiningTest, AnAcceptedInvitationJoinsUnderAFreeName)
{
    makeSpace(); // its folder is named Reports
    CSpaceInfo info;
    info.fromInvitation(CSpaceInfo::eJoinAccepted, false, false, invitation("G-acc", QStringLiteral("Reports")));
    CCreateNewSpace creator;
    ASSERT_TRUE(creator.acceptInvitation(info, CUserContact(), true, false)) << qPrintable(creator.lastError());
    const quint32 id = spaceManager()->getSpaceIDByGlobalID("G-acc");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(column(id, "Phase").toUInt(), uint(CSpace::P_INIT_JOIN));
    // Reports is taken by the Space made above, so the new one gets the suffix _2.
    EXPECT_EQ(column(id, "SpaceRoot").toString(), spacesFolder() + QStringLiteral("/Reports_2"));
}

TEST_F(SpaceJoiningTest, AnAutomaticAcceptanceMakesAnArchiveSpaceInPlaceOfADeletedOne)
{
    // A deleted row of the same Space.
    SpaceStateSeed seed;
    // The same global ID as in the invitation below; this is what ties the deleted row to the new
    // Space.
    seed.globalID = "G-arc";
    seed.phase = CSpace::P_DELETED;
    const quint32 deletedID = insertSpaceRow(seed);
    ASSERT_NE(deletedID, 0u);

    CSpaceInfo info;
    info.fromInvitation(CSpaceInfo::eJoinAccepted, false, true, invitation("G-arc", QStringLiteral("Archive")));
    ASSERT_EQ(info.Mode, int(CSpace::M_Archived));
    CCreateNewSpace creator;
    ASSERT_TRUE(creator.acceptInvitation(info, CUserContact(), true, false)) << qPrintable(creator.lastError());
    // The two counts belong together: one row with this global ID and none with the old ID mean
    // that the deleted row was replaced, not revived or left beside the new one.
    EXPECT_EQ(rowCount("tbl_space", QStringLiteral("CAST(GlobalID AS TEXT) = 'G-arc'")), 1);
    EXPECT_EQ(rowCount("tbl_space", QStringLiteral("ID = %1").arg(deletedID)), 0);
    const quint32 id = spaceManager()->getSpaceIDByGlobalID("G-arc");
    ASSERT_NE(id, 0u);
    // An archive Space starts in its final phase and does not pass through P_INIT_JOIN.
    EXPECT_EQ(column(id, "Phase").toUInt(), uint(CSpace::P_ARCHIVED));
    EXPECT_EQ(column(id, "SpaceRoot").toString(), spacesFolder() + QStringLiteral("/Archive"));
    // No folder for an archive Space.
    EXPECT_FALSE(QFileInfo::exists(spacesFolder() + QStringLiteral("/Archive")));
    QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
    ASSERT_TRUE(space);
    EXPECT_NE(space->getLocalUser(), 0u);
    EXPECT_NE(space->getSpaceCreator(), 0u);
}

TEST_F(SpaceJoiningTest, ReceivedRecordsThatCannotBeSpacesAreRefusedForEveryKind)
{
    struct Case
    {
        const char* name;
        // Only compared with 4, which asks fromInvitation for an archive Space; 0 asks for a
        // joined one.
        int mode;
        // Runs after fromInvitation has filled the record, so one field is bad and the others keep
        // the invitation's values.
        std::function<void(CSpaceInfo&)> spoil;
    };
    const Case cases[] = {
        {"no URL, joined", 0, [](CSpaceInfo& i) { i.SpaceURL = CTransferUrl(QStringLiteral("ftp://host.example/x")); }},
        {"no URL, archived", 4, [](CSpaceInfo& i) { i.SpaceURL = CTransferUrl(QStringLiteral("ftp://host.example/x")); }},
        {"log page size 0, archived", 4, [](CSpaceInfo& i) { i.LogPageSize = 0; }},
        {"a climbing name, archived", 4, [](CSpaceInfo& i) { i.SpaceName = QStringLiteral(".."); }},
        {"a climbing name, joined", 0, [](CSpaceInfo& i) { i.SpaceName = QStringLiteral("../../etc"); }},
        {"a relative folder, joined", 0, [](CSpaceInfo& i) { i.SpacePath = CPath(QStringLiteral("x/y")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new ID for each case, G-bad-1, G-bad-2 and so on, keeps a refusal from being caused by
        // a Space with the same ID.
        const QByteArray globalID = "G-bad-" + QByteArray::number(++n);
        CSpaceInfo info;
        info.fromInvitation(CSpaceInfo::eJoinAccepted, false, c.mode == 4, invitation(globalID, QStringLiteral("Bad")));
        c.spoil(info);
        const int rows = rowCount("tbl_space");
        CCreateNewSpace creator;
        EXPECT_FALSE(creator.acceptInvitation(info, CUserContact(), true, false));
        EXPECT_FALSE(creator.lastError().isEmpty());
        // The archive route is tried with the joined records as well, so a bad field has to be
        // refused there whatever mode the record has. The row count is compared after both
        // attempts.
        CCreateNewSpace archiver;
        EXPECT_FALSE(archiver.createArchiveSpace(info, false));
        EXPECT_EQ(rowCount("tbl_space"), rows);
    }
}

} // namespace

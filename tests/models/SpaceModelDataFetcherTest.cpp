// The Space rows as the fetcher builds them from real Spaces: which Spaces a
// list shows and what their rows say.
#include <gtest/gtest.h>

#include "SpaceListTestUtil.h"
#include "core/CSpaceUser.h"

namespace {

using M = CSpaceListModel;

class SpaceModelDataFetcherTest : public SpaceListTest
{ };

TEST_F(SpaceModelDataFetcherTest, RowsFollowTheSpaceState)
{
    struct Case
    {
        const char* name;
        std::function<void(CSpace&)> arrange;
        QMap<int, QVariant> expected;
        bool dateSubTitle;
    };
    const Case cases[] = {
        {"archived: the status is no error",
            [](CSpace& s) { s.record().Phase = CSpace::P_ARCHIVED; },
            {{M::Type, int(M::ArchivedSpace)}, {M::ArchivedPhase, true}, {M::HasSpaceError, false}}, true},
        {"synchronisation off: no error",
            [](CSpace& s) { s.record().TransferEnabled = false; },
            {{M::Type, int(M::InactiveSpace)}, {M::HasSpaceError, false}}, true},
        {"offline only: offline, no error",
            [](CSpace& s) { s.setErrorFlag(CSpace::EF_Offline); },
            {{M::IsOffline, true}, {M::HasSpaceError, false}}, false},
        {"folder missing: an error",
            [](CSpace& s) { s.setErrorFlag(CSpace::EF_PathNotFound); },
            {{M::SpaceRootMissing, true}, {M::HasSpaceError, true}}, false},
        {"no version count set shows 0, thirty days of trash in ms",
            [](CSpace& s) {
                s.record().ServerVersionCount = -1;
                s.record().TrashExpiryDays = 30;
            },
            {{M::ServerVersionCount, 0u}, {M::TrashExpiry, quint64(30) * 86400000ULL}}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("S%1").arg(++n));
        c.arrange(*space);
        const CModelData row = fetchedRow(space->getSpaceID(), M::ActiveSpaces | M::InactiveSpaces);
        ASSERT_FALSE(row.isEmpty());
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(row.value(it.key()), it.value()) << "role " << it.key();
        const QString subTitle = row.value(M::SubTitle).toString();
        EXPECT_EQ(subTitle.endsWith(QStringLiteral(" - ") + space->getCreatorName(true)), c.dateSubTitle)
            << qPrintable(subTitle);
    }
}

TEST_F(SpaceModelDataFetcherTest, FiltersChooseTheListedSpaces)
{
    QSharedPointer<CSpace> active = makeLocalSpace(QStringLiteral("Active"));
    QSharedPointer<CSpace> archived = makeLocalSpace(QStringLiteral("Old"), 0x7FF, CSpace::P_ARCHIVED);
    const struct
    {
        quint32 filters;
        bool active;
        bool archived;
    } rows[] = {{0, false, false}, {M::ActiveSpaces, true, false}, {M::InactiveSpaces, false, true},
                {M::ActiveSpaces | M::InactiveSpaces, true, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.filters);
        EXPECT_EQ(!fetchedRow(active->getSpaceID(), r.filters).isEmpty(), r.active);
        EXPECT_EQ(!fetchedRow(archived->getSpaceID(), r.filters).isEmpty(), r.archived);
    }
}

TEST_F(SpaceModelDataFetcherTest, MembersAsTheLocalRightsLetThemBeSeen)
{
    // Without the member-view right the local member counts only itself,
    // while the Space still counts as shared.
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Team"), 0x7FE);
    addMember(space->getSpaceID(), QStringLiteral("bob"), 0x7FF);
    addMember(space->getSpaceID(), QStringLiteral("carol"), 0x7FF);
    ASSERT_TRUE(space->loadMembers());
    const CModelData row = fetchedRow(space->getSpaceID(), M::ActiveSpaces);
    EXPECT_EQ(row.value(M::MemberCount).toInt(), 1);
    EXPECT_TRUE(row.value(M::Shared).toBool());
}

TEST_F(SpaceModelDataFetcherTest, AContactsSpacesLeaveOutWhereTheContactWasKicked)
{
    QSharedPointer<CSpace> kicked = makeLocalSpace(QStringLiteral("Kicked"));
    QSharedPointer<CSpace> invited = makeLocalSpace(QStringLiteral("Invited"));
    const quint32 inKicked = addMember(kicked->getSpaceID(), QStringLiteral("bob"), 0x3FF);
    const quint32 inInvited = addMember(invited->getSpaceID(), QStringLiteral("bob"), 0x3FF);
    ASSERT_TRUE(CDBAPI().setUserStatus(inKicked, CSpaceUser::U_KICKED, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(CDBAPI().setUserStatus(inInvited, CSpaceUser::U_INVITED, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(kicked->loadMembers());
    ASSERT_TRUE(invited->loadMembers());
    const quint32 bob = invited->getUser(inInvited)->getAddressID();

    EXPECT_TRUE(fetchedRow(kicked->getSpaceID(), M::ActiveSpaces, bob).isEmpty());
    const CModelData row = fetchedRow(invited->getSpaceID(), M::ActiveSpaces, bob);
    ASSERT_FALSE(row.isEmpty());
    const QString role = CRightMap::instance().getRoleName(0x3FF);
    EXPECT_EQ(row.value(M::AddressUserID).toUInt(), inInvited);
    EXPECT_EQ(row.value(M::AddressSubTitle).toString(),
              CSpaceUser::getStatusText(CSpaceUser::U_INVITED) + QStringLiteral(" - ") + role);
}

TEST_F(SpaceModelDataFetcherTest, TheUrlShowsNoCredentials)
{
    SpaceStateSeed seed;
    seed.url = "dav://device:secret@dav.example/spaces/s1";
    seed.spaceRoot = spacesFolder() + QStringLiteral("/Dav");
    QSharedPointer<CSpace> space = makeSpace(seed);
    addLocalMember(*space, 0x7FF);
    const CModelData row = fetchedRow(space->getSpaceID(), M::ActiveSpaces);
    const QString url = row.value(M::Url).toString();
    EXPECT_FALSE(url.contains(QLatin1String("secret"))) << qPrintable(url);
    EXPECT_FALSE(url.contains(QLatin1String("device"))) << qPrintable(url);
    EXPECT_TRUE(url.contains(QLatin1String("dav.example"))) << qPrintable(url);
    EXPECT_TRUE(row.value(M::UrlUserName).toString().isEmpty());
}

} // namespace

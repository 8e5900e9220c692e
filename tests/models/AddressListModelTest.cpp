// The address book as a list: Spaces shared with each person, hidden entries,
// a Space's members, and hiding by the selection's question.
#include <algorithm>

#include <gtest/gtest.h>

#include "PeopleModelTestSupport.h"
#include "models/CAddressListModel.h"

namespace addresslistmodeltest {

// Fills the address book and two Spaces with people, lets the list model fetch them and looks rows
// up by user name, because their order is not under test. Hiding is a flag on the address, so the
// tests fetch again or wait for the list to shrink before they judge what is shown. The search
// test skips the fetch and hands the model a prepared result, which gives it full control over
// each field.
const QByteArray kTeamID("SPACE000000000000000000000000077");
const QByteArray kSoloID("SPACE000000000000000000000000078");

class AddressListModelTest : public PeopleModelTest
{
protected:
    static quint32 addressOf(const QString& name) { return userManager()->getAddressByRegName(name).getID(); }
    static CModelData rowOf(const CAddressListModel& model, const QString& name)
    {
        // A negative row means that the name is not listed. The empty data returned then is what
        // the tests check for.
        const int row = rowWhere(model, CAddressListModel::UserName, name);
        return row < 0 ? CModelData() : model.getModelData(row);
    }
};

TEST_F(AddressListModelTest, CountsSharedSpacesWithoutGoneMembersAndNeverListsHiddenAddresses)
{
    QSharedPointer<CSpace> team = makeSpace(QStringLiteral("Team"), kTeamID);
    QSharedPointer<CSpace> solo = makeSpace(QStringLiteral("Solo"), kSoloID);
    // Bob is active in one Space and invited to the other, and both count. Carol is kicked from
    // one and inactive in the other, and neither counts.
    insertMember(team->getSpaceID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
    insertMember(solo->getSpaceID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_INVITED);
    insertMember(team->getSpaceID(), QStringLiteral("carol"), 0x541, CSpaceUser::U_KICKED);
    insertMember(solo->getSpaceID(), QStringLiteral("carol"), 0x541, CSpaceUser::U_INACTIVE);
    insertMember(team->getSpaceID(), QStringLiteral("dave"), 0x541, CSpaceUser::U_ACTIVE);
    ASSERT_TRUE(userManager()->addOrUpdateAddress(
        QStringLiteral("erin"), QStringLiteral("RegOne"), QStringLiteral("erin@example.org"), 0));
    // Dave is an active member of Team, so the flag alone must keep him out of the list. Sharing a
    // Space does not bring a hidden address back.
    userManager()->setAddressFlag(addressOf(QStringLiteral("dave")), CUserAddress::A_Invisible);
    // The members were inserted one by one before this, and both Spaces load them here before the
    // model fetches.
    ASSERT_TRUE(team->loadMembers() && solo->loadMembers());

    CAddressListModel model(CAbstractListModel::SSID_None, QStringLiteral("address"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(refreshed(model));
    struct Row
    {
        const char* name;
        int spaceCount; // -1: not listed
        bool canBeHidden;
    };
    // Bob shows 1 + 1 = 2 Spaces and so cannot be hidden. Carol and erin share none, which makes
    // them the ones that can be.
    const Row rows[] = {
        {"alice", 2, false}, // the user's own address is never hidden
        {"bob", 2, false},
        {"carol", 0, true}, // kicked from one Space, gone from the other
        {"dave", -1, false}, // hidden
        {"erin", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CModelData found = rowOf(model, QLatin1String(row.name));
        // Checks both directions at once: a listed person must have a row and a person marked -1
        // must have none.
        ASSERT_EQ(found.isEmpty(), row.spaceCount < 0);
        if (row.spaceCount < 0)
            continue;
        EXPECT_EQ(found.value(CAddressListModel::SpaceCount).toInt(), row.spaceCount);
        EXPECT_EQ(found.value(CAddressListModel::CanBeHidden).toBool(), row.canBeHidden);
        EXPECT_EQ(found.value(CAddressListModel::Email).toString(), QLatin1String(row.name) + "@example.org");
    }

    // A Space's members, the hidden one left out; a Space that does not exist has none.
    ASSERT_TRUE(refreshed(model, team->getSpaceID()));
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << valueOf(model, row, CAddressListModel::UserName).toString();
    names.sort();
    // Carol is still among Team's members although she was kicked and the count above leaves her
    // out. Dave is missing because his address is hidden.
    EXPECT_EQ(names, (QStringList {"alice", "bob", "carol"}));
    ASSERT_TRUE(refreshed(model, 4242));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(AddressListModelTest, HidesTheSelectionWhenRemoveIsChosenAndNothingOnCancel)
{
    for (const char* name : {"dora", "erin", "finn"})
        ASSERT_TRUE(userManager()->addOrUpdateAddress(
            QLatin1String(name), QStringLiteral("RegOne"), QLatin1String(name) + QStringLiteral("@example.org"), 0));
    CAddressListModel model(CAbstractListModel::SSID_None, QStringLiteral("address"));
    ASSERT_TRUE(refreshed(model));
    // The total is taken from the model, since the list holds more than the three people added
    // here. Later checks are relative to it.
    const int all = model.rowCount();
    CModelDataList selection;
    for (const char* name : {"dora", "erin", "finn"})
        selection << rowOf(model, QLatin1String(name));
    // A name that was not found would have put an empty entry into the selection, and the hiding
    // below would then prove less than it seems to.
    ASSERT_FALSE(selection.contains(CModelData()));
    model.filterBySearchString(QStringLiteral("DORA@"));
    EXPECT_EQ(model.rowCount(), 1);
    model.filterBySearchString(QString());
    EXPECT_EQ(model.rowCount(), all);

    // Hides nobody by itself: it raises a question, and the answer decides.
    model.selectionDone(selection);
    ASSERT_TRUE(answer(waitForChoice(), 0));
    // A new fetch is needed here, because an unchanged list alone would not show whether an
    // address had been flagged in the meantime.
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(model.rowCount(), all) << "Cancel hides nobody";

    model.selectionDone(selection);
    ASSERT_TRUE(answer(waitForChoice(), CAddressListModel::ChoiceHide));
    // The list must drop the three rows without a refresh from the test.
    EXPECT_TRUE(qmWaitFor([&] { return model.rowCount() == all - 3; }));
    // The hidden addresses can still be looked up by name. They keep their entry and gain a flag.
    for (const char* name : {"dora", "erin", "finn"})
        EXPECT_TRUE(
            userManager()->getAddressByRegName(QLatin1String(name)).getAddressFlags() & CUserAddress::A_Invisible);

    // An address that shares a Space stays.
    model.hideAddress(rowOf(model, QStringLiteral("alice")));
    ASSERT_TRUE(refreshed(model));
    EXPECT_FALSE(rowOf(model, QStringLiteral("alice")).isEmpty());
}

// The search text keeps a row when its display name, e-mail, user name or
// initials hold it, ignoring case; other roles are not searched.
TEST_F(AddressListModelTest, TheSearchTextKeepsRowsByNameEmailUserNameOrInitials)
{
    using A = CAddressListModel;
    CAddressListModel model(CAbstractListModel::SSID_None, QStringLiteral("address"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The result carries the model's own key, so it is taken as the answer to what the model
    // currently shows.
    CFetchResult result(CFetchInfo::FullFetch, model.key());
    result.setModelDataList({
        CModelData{{A::AddressID, 1u}, {A::DisplayName, QStringLiteral("Carol Jones")}, {A::Initials, QStringLiteral("CJ")},
                   {A::UserName, QStringLiteral("cjones")}, {A::Email, QStringLiteral("carol@example.org")},
                   {A::TelephoneNumber, QStringLiteral("555 0100")}},
        CModelData{{A::AddressID, 2u}, {A::DisplayName, QStringLiteral("Dave")}, {A::Initials, QStringLiteral("QX")},
                   {A::UserName, QStringLiteral("dmiller")}, {A::Email, QStringLiteral("d@corp.test")},
                   {A::MobileNumber, QStringLiteral("jones")}},
    });
    ASSERT_TRUE(model.onNewData(result));
    ASSERT_EQ(model.rowCount(), 2);
    // Each text points at one field. Dave's initials are QX, unlike his name, so a match on them
    // cannot come from another role.
    const struct
    {
        const char* text;
        QList<uint> ids;
    } cases[] = {
        {"JONES", {1}}, // the display name (and the user name), not Dave's mobile number
        {"corp.TEST", {2}}, // the e-mail
        {"dmill", {2}}, // the user name
        {"qx", {2}}, // the initials
        {"555", {}}, // the phone is not searched
        {"", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same model serves all cases, so each text must be applied to all rows and not to the
        // previous result. After 555 leaves none, the empty text has to bring both back.
        model.filterBySearchString(QLatin1String(c.text));
        QList<uint> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.getModelData(row).value(A::AddressID).toUInt();
        // Sorted because the order of the rows is not part of this check.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.ids);
    }
}

} // namespace addresslistmodeltest

/*
 * Checks how a rights word is turned into a role name and back, with roles taken from a fixed
 * built-in set and from the text of a setting. Apart from the variant test, the maps are built
 * locally from such a text, so the tests share no roles. Asking for the name of an unknown word
 * adds a generated role to the map, so a lookup can change it and the order of calls decides the
 * numbers. The last test takes that path from several threads at once.
 */
#include <memory>
#include <vector>

#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include "QmJoiningThread.h"
#include "core/CRightMap.h"

namespace {

using RightMapRoles = QMap<QString, quint32>;

// Returns a reference to one static map, so that cbegin() and cend() from two separate calls
// belong to the same container.
const RightMapRoles& rightMapBuiltIns()
{
    static const RightMapRoles s_Roles = {
        {QStringLiteral("Read (Anonymous)"), 0x000}, {QStringLiteral("Read"), 0x001},
        {QStringLiteral("Read/Write"), 0x541},       {QStringLiteral("Superuser"), 0x753},
        {QStringLiteral("Administrator"), 0x7FF},    {QStringLiteral("Master-User"), 0xFFF},
    };
    return s_Roles;
}

RightMapRoles rightMapWithBuiltIns(const RightMapRoles& custom)
{
    RightMapRoles roles = rightMapBuiltIns();
    for (auto it = custom.cbegin(); it != custom.cend(); ++it)
        roles.insert(it.key(), it.value());
    return roles;
}

struct RightMapCustomCase
{
    // The raw setting text. expectedCustom lists just the roles it adds to the built-in ones.
    const char* setting;
    RightMapRoles expectedCustom;
};

} // namespace

TEST(RightMapTest, BuiltInRolesNameTheirWords)
{
    CRightMap map{QString()};
    EXPECT_EQ(map.getRoles(), rightMapBuiltIns());
    for (auto it = rightMapBuiltIns().cbegin(); it != rightMapBuiltIns().cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(map.getRoleName(it.value()), it.key());
        EXPECT_EQ(map.getRoleFlags(it.key()), it.value());
        EXPECT_TRUE(map.hasRole(it.key()));
    }
    // Sorted by falling rights word, from 0xFFF to 0x000, not by name.
    EXPECT_EQ(map.getRoleNames(),
              QStringList({QStringLiteral("Master-User"), QStringLiteral("Administrator"), QStringLiteral("Superuser"),
                           QStringLiteral("Read/Write"), QStringLiteral("Read"), QStringLiteral("Read (Anonymous)")}));
    EXPECT_FALSE(map.hasRole(QStringLiteral("read")));
    // An unknown name gives 0, which is also the word of "Read (Anonymous)". Only hasRole() can
    // tell the two apart.
    EXPECT_EQ(map.getRoleFlags(QStringLiteral("Nobody")), 0u);
    // Naming the built-in words added nothing.
    EXPECT_EQ(map.getRoles(), rightMapBuiltIns());
}

TEST(RightMapTest, CustomRolesFromTheSetting)
{
    // Entries are split at commas and colons before the name is percent-decoded, so "%2C%3A" can
    // put both characters into a name. The word is read as hexadecimal, "0753" included. A
    // malformed entry is dropped without harming its neighbours, a built-in name cannot be
    // redefined, and the first of two equal names wins.
    const RightMapCustomCase cases[] = {
        {"", {}},
        {"Reviewer:441", {{QStringLiteral("Reviewer"), 0x441}}},
        {"Team%20Lead:0753", {{QStringLiteral("Team Lead"), 0x753}}},
        {"  Spaced  :  41  ", {{QStringLiteral("Spaced"), 0x41}}},
        {"Caf%C3%A9%2C%3A:3", {{QString::fromUtf8("Caf\xC3\xA9,:"), 0x3}}},
        {"A:1:2,B,:41,C:xyz,D:,Reviewer:441", {{QStringLiteral("Reviewer"), 0x441}}},
        {",,Reviewer:441,,X:2,", {{QStringLiteral("Reviewer"), 0x441}, {QStringLiteral("X"), 0x2}}},
        {"Read:5,Superuser:1", {}},
        {"read:5", {{QStringLiteral("read"), 0x5}}},
        {"Dup:1,Dup:2", {{QStringLiteral("Dup"), 0x1}}},
        {"  :41", {}},
    };
    for (const RightMapCustomCase& c : cases) {
        SCOPED_TRACE(c.setting);
        CRightMap map{QString::fromUtf8(c.setting)};
        EXPECT_EQ(map.getRoles(), rightMapWithBuiltIns(c.expectedCustom));
    }
}

TEST(RightMapTest, TiesGoToTheNameThatSortsFirst)
{
    // Both names stand for 0x753, and "Superuser" sorts before "Team Lead". "Editors" sorts before
    // "Read/Write", so there a custom role replaces the built-in name.
    CRightMap teamLead{QStringLiteral("Team%20Lead:0753")};
    EXPECT_EQ(teamLead.getRoleName(0x753), QStringLiteral("Superuser"));
    CRightMap editors{QStringLiteral("Editors:541")};
    EXPECT_EQ(editors.getRoleName(0x541), QStringLiteral("Editors"));
}

TEST(RightMapTest, UnknownWordsGetGeneratedNamesForTheRun)
{
    // Numbers follow the order of first requests: 0x3 gets 1, 0x5 gets 2, and asking for 0x3 again
    // returns the name it already has.
    CRightMap map{QString()};
    EXPECT_EQ(map.getRoleName(0x3), QStringLiteral("Custom Role 1"));
    EXPECT_EQ(map.getRoleName(0x5), QStringLiteral("Custom Role 2"));
    EXPECT_EQ(map.getRoleName(0x3), QStringLiteral("Custom Role 1"));
    EXPECT_EQ(map.getRoleFlags(QStringLiteral("Custom Role 2")), 0x5u);
    // All 32 bits count.
    EXPECT_EQ(map.getRoleName(0x10001), QStringLiteral("Custom Role 3"));

    // The setting already uses "Custom Role 1" for 0x9, so the generator has to move on to 2.
    CRightMap taken{QStringLiteral("Custom%20Role%201:9")};
    EXPECT_EQ(taken.getRoleName(0x3), QStringLiteral("Custom Role 2"));
}

TEST(RightMapTest, AssignableRolesLieWithinTheGiversWord)
{
    // A role can be assigned if its word has no bit the giver lacks: 0x541 does not cover 0x753,
    // which needs 0x212 more. 0xFFF is left out even for a giver who holds it.
    CRightMap map{QString()};
    EXPECT_EQ(map.getAssignableRoles(0x7FF), QList<quint32>({0x7FF, 0x753, 0x541, 0x1, 0x0}));
    EXPECT_EQ(map.getAssignableRoles(0x541), QList<quint32>({0x541, 0x1, 0x0}));
    EXPECT_EQ(map.getAssignableRoles(0xFFF), QList<quint32>({0x7FF, 0x753, 0x541, 0x1, 0x0}));
    EXPECT_EQ(map.getAssignableRoles(0x0), QList<quint32>({0x0}));
    CRightMap reviewer{QStringLiteral("Reviewer:441")};
    EXPECT_EQ(reviewer.getAssignableRoles(0x541), QList<quint32>({0x541, 0x441, 0x1, 0x0}));
}

TEST(RightMapTest, MasterUserAndAdministratorTests)
{
    EXPECT_TRUE(CRightMap::isMasterUser(0xFFF));
    // Bits above the mask do no harm; what counts is that all bits of 0xFFF are set. 0x753 fails
    // the administrator test below because it lacks 0xAC.
    EXPECT_TRUE(CRightMap::isMasterUser(0x1FFF));
    EXPECT_FALSE(CRightMap::isMasterUser(0x7FF));
    EXPECT_TRUE(CRightMap::isAdministrator(0x7FF));
    EXPECT_TRUE(CRightMap::isAdministrator(0xFFF));
    EXPECT_FALSE(CRightMap::isAdministrator(0x753));
}

TEST(RightMapTest, RightsWordTravelsInVariantsAndQueuedSignals)
{
    // Looking a type up by name finds registered types only, so the instance is fetched before the
    // lookup.
    CRightMap::instance();
    const int type = QMetaType::type("CRightMap::ERightFlags");
    ASSERT_NE(type, int(QMetaType::UnknownType));
    const QVariant value = QVariant::fromValue(CRightMap::ERightFlags(0x541));
    EXPECT_EQ(value.userType(), type);
    EXPECT_EQ(quint32(value.value<CRightMap::ERightFlags>()), 0x541u);
}

// Model and GUI threads name words while others read the map: every word
// gets exactly one name and no two words share a generated one.
TEST(RightMapTest, GeneratedNamesAreUniqueAcrossThreads)
{
    CRightMap map{QString()};
    constexpr int kThreads = 4;
    constexpr int kWords = 150;
    // Sized before the threads start and not resized after. Each thread writes to its own element,
    // so seen needs no lock.
    std::vector<QMap<quint32, QString>> seen(kThreads);
    {
        // The threads are destroyed at the end of this block, and the reads of seen below rely on
        // their having finished by then.
        std::vector<std::unique_ptr<QmJoiningThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.push_back(std::make_unique<QmJoiningThread>([&map, &seen, t] {
                for (int i = 0; i < kWords; ++i) {
                    // Each thread walks all words from its own start, half of them backwards.
                    const int step = (t % 2 == 0) ? i : kWords - 1 - i;
                    // Each thread visits all 150 words in its own order. Thread 1 starts at step
                    // 149, and (149 + 37) % 150 = 36 gives 0x1024, while thread 0 starts at
                    // 0x1000.
                    const quint32 word = 0x1000 + quint32((step + t * 37) % kWords);
                    seen[t].insert(word, map.getRoleName(word));
                    // The results are dropped; the two calls are there to read the map while other
                    // threads add names to it.
                    map.getRoleNames();
                    map.getAssignableRoles(0x7FF);
                }
            }));
        }
    }
    QSet<QString> names;
    for (const auto& name : seen[0])
        names.insert(name);
    // A name given to two words would appear once in the set and make it smaller than the map.
    EXPECT_EQ(names.size(), seen[0].size());
    for (int t = 1; t < kThreads; ++t) {
        for (auto it = seen[t].cbegin(); it != seen[t].cend(); ++it) {
            EXPECT_EQ(seen[0].value(it.key()), it.value()) << "word" << it.key();
        }
    }
    // The words run from 0x1000 to 0x1095, above all built-in ones, so each adds one role. A word
    // named twice in a race would raise the total.
    EXPECT_EQ(map.getRoles().size(), rightMapBuiltIns().size() + kWords);
}

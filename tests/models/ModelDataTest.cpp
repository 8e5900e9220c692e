#include <vector>

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include "models/CModelData.h"

namespace {

using RoleMap = QMap<int, QVariant>;

// The role-value pairs in iteration order, as text for readable failures.
QStringList rolePairsOf(const CModelData& row)
{
    QStringList pairs;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        pairs << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().toString());
    return pairs;
}

QStringList rolePairsOf(const RoleMap& map)
{
    QStringList pairs;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().toString());
    return pairs;
}

enum class RowOp { Insert, Remove, Take, Index, Erase };

struct RowStep
{
    RowOp op;
    int role;
    QVariant value;
};

// A row and a map given the same steps answer alike after each step.
TEST(ModelDataTest, AnswersAsAMapOfRolesDoes)
{
    struct Case
    {
        const char* name;
        std::vector<RowStep> steps;
    };
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1600000000000, Qt::UTC);
    const Case cases[] = {
        {"ascending inserts", {{RowOp::Insert, 3, 7u}, {RowOp::Insert, 10, QStringLiteral("a")}, {RowOp::Insert, 257, when}}},
        {"descending and mixed inserts",
            {{RowOp::Insert, 300, true}, {RowOp::Insert, 5, 1.5}, {RowOp::Insert, 40, QString()}, {RowOp::Insert, 3, 9u},
             {RowOp::Insert, 41, QVariant()}}},
        {"a second insert replaces the value in place",
            {{RowOp::Insert, 3, 1u}, {RowOp::Insert, 4, 2}, {RowOp::Insert, 3, 5u}, {RowOp::Insert, 4, QStringLiteral("x")}}},
        {"remove and take of present and missing roles",
            {{RowOp::Insert, 3, 1u}, {RowOp::Insert, 8, 2}, {RowOp::Insert, 9, 3}, {RowOp::Remove, 8, {}}, {RowOp::Remove, 8, {}},
             {RowOp::Take, 9, {}}, {RowOp::Take, 100, {}}, {RowOp::Remove, 3, {}}}},
        {"operator[] adds a null value for a missing role and writes through",
            {{RowOp::Insert, 20, 1}, {RowOp::Index, 10, {}}, {RowOp::Index, 20, QStringLiteral("y")}, {RowOp::Index, 30, 2.0}}},
        {"erase through an iterator, then insert again",
            {{RowOp::Insert, 1, 1}, {RowOp::Insert, 2, 2}, {RowOp::Insert, 3, 3}, {RowOp::Erase, 2, {}}, {RowOp::Erase, 3, {}},
             {RowOp::Insert, 2, 4}}},
        {"gaps, far and negative roles",
            {{RowOp::Insert, 3, 1}, {RowOp::Insert, 4, 2}, {RowOp::Insert, 5, 3}, {RowOp::Insert, 100, 4},
             {RowOp::Insert, 7, 5}, {RowOp::Insert, 6, 6}, {RowOp::Insert, 0x7fffffff, 7}, {RowOp::Insert, 2, 8},
             {RowOp::Insert, -1, 9}, {RowOp::Insert, 6, 10}, {RowOp::Remove, 4, {}}, {RowOp::Insert, 99, 11},
             {RowOp::Index, 5, 12}}},
        {"emptied row", {{RowOp::Insert, 6, 6}, {RowOp::Take, 6, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModelData row;
        RoleMap map;
        for (const RowStep& step : c.steps) {
            switch (step.op) {
            case RowOp::Insert:
                EXPECT_EQ(row.insert(step.role, step.value).key(), map.insert(step.role, step.value).key());
                break;
            case RowOp::Remove:
                EXPECT_EQ(row.remove(step.role), map.remove(step.role));
                break;
            case RowOp::Take:
                EXPECT_EQ(row.take(step.role), map.take(step.role));
                break;
            case RowOp::Index:
                EXPECT_EQ(row[step.role], map[step.role]);
                if (!step.value.isNull()) {
                    row[step.role] = step.value;
                    map[step.role] = step.value;
                }
                break;
            case RowOp::Erase: {
                const auto next = row.erase(row.find(step.role));
                const auto mapNext = map.erase(map.find(step.role));
                EXPECT_EQ(next == row.end(), mapNext == map.end());
                if (next != row.end()) {
                    EXPECT_EQ(next.key(), mapNext.key());
                }
                break;
            }
            }
            ASSERT_EQ(rolePairsOf(row), rolePairsOf(map));
        }
        EXPECT_EQ(row.keys(), map.keys());
        EXPECT_EQ(row.values(), map.values());
        EXPECT_EQ(row.size(), map.size());
        EXPECT_EQ(row.isEmpty(), map.isEmpty());
        EXPECT_TRUE(row.toMap() == map);
        EXPECT_TRUE(CModelData(map) == row);
        for (const int role : {-2, -1, 0, 1, 3, 4, 6, 9, 20, 40, 99, 100, 300, 1000, 0x7fffffff}) {
            EXPECT_EQ(row.contains(role), map.contains(role)) << role;
            EXPECT_EQ(row.value(role), map.value(role)) << role;
            EXPECT_EQ(row.value(role, QStringLiteral("none")), map.value(role, QStringLiteral("none"))) << role;
            EXPECT_EQ(row.constFind(role) == row.cend(), map.constFind(role) == map.cend()) << role;
        }
    }
}

// Equality of two rows is the equality of their maps: same roles, equal values.
TEST(ModelDataTest, RowsAreEqualAsTheirMapsAre)
{
    struct Case
    {
        const char* name;
        RoleMap a;
        RoleMap b;
    };
    const Case cases[] = {
        {"both empty", {}, {}},
        {"same roles and values", {{3, 1u}, {9, QStringLiteral("a")}}, {{9, QStringLiteral("a")}, {3, 1u}}},
        {"one value differs", {{3, 1u}, {9, QStringLiteral("a")}}, {{3, 1u}, {9, QStringLiteral("b")}}},
        {"one role more", {{3, 1u}}, {{3, 1u}, {4, QVariant()}}},
        {"other role, same value", {{3, 1u}, {5, 2}}, {{3, 1u}, {6, 2}}},
        {"null beside missing value", {{3, QVariant()}}, {{3, QString()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelData a(c.a);
        const CModelData b(c.b);
        EXPECT_EQ(a == b, c.a == c.b);
        EXPECT_EQ(a != b, c.a != c.b);
    }
}

// A role given twice in a list keeps its last value, as a map built from the list does.
TEST(ModelDataTest, ListedRolesAreSortedAndTheLastOfTwoWins)
{
    const CModelData row{{9, 1}, {3, 2}, {9, 3}, {1, 4}};
    const RoleMap map{{9, 1}, {3, 2}, {9, 3}, {1, 4}};
    EXPECT_EQ(rolePairsOf(row), rolePairsOf(map));
}

// A copy shares the roles until either side writes; writing one leaves the other as it was.
TEST(ModelDataTest, CopiesShareUntilWritten)
{
    CModelData row{{3, 1u}, {10, QStringLiteral("name")}};
    CModelData copy = row;
    EXPECT_TRUE(copy.isSharedWith(row));
    copy.insert(10, QStringLiteral("other"));
    copy[11] = true;
    EXPECT_FALSE(copy.isSharedWith(row));
    EXPECT_EQ(row.value(10).toString(), QStringLiteral("name"));
    EXPECT_FALSE(row.contains(11));
    CModelDataList rows{row, copy};
    rows.append(rows.first());
    rows[2].remove(3);
    EXPECT_EQ(rows.at(0), row);
    EXPECT_EQ(rows.at(2).keys(), QList<int>{10});
}

} // namespace

// Name conflicts: which entry of a set of equal names (ignoring case) is real.

#include <QSignalSpy>

#include "LocalOpsTestUtil.h"
#include "QmLogCapture.h"

namespace {

constexpr int kV = CDBFileFlag::Visible;
// Includes Visible, so kD differs from kV by the Directory bit alone.
constexpr int kD = CDBFileFlag::Directory | CDBFileFlag::Visible;
constexpr int kVirtual = CDBFileFlag::Virtual;
constexpr int kConflict = CDBFileFlag::NameConflict;

} // namespace

class NameConflicts : public LocalOpsTest
{
protected:
    // Inserts a row directly, with no file on disk and no conflict check, so equal names and any
    // mix of flags can be set up. The Directory bit also selects the type and the mode, 0755 or
    // 0644. The entry is read back, so the caller holds what was stored.
    CDBFile entry(const QString& path, const QString& name, int flags, const QByteArray& gid, double created = 1000.0)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertFile(spaceID(), 1, 0, (flags & CDBFileFlag::Directory) ? 1 : 0,
                                        (flags & CDBFileFlag::Directory) ? 0 : 1, path, name, gid, created, 0.0, 0,
                                        flags, 0, (flags & CDBFileFlag::Directory) ? 0755 : 0644, &id));
        return CDBFile::getFileByID(id);
    }
    // Reads the row again, since the object passed in may hold flags from before the operation.
    static int flagsOf(const CDBFile& f) { return CDBFile::getFileByID(f.getID()).getFlags(); }
};

// An incoming entry that is not virtual keeps its place even though its GlobalID G0 is lower than
// G1; the choice by type, time and GlobalID is not used here.
TEST_F(NameConflicts, TheHandledEntryStaysRealAndTheOthersBecomeVirtual)
{
    const CDBFile old = entry(QStringLiteral("/"), QStringLiteral("Report.txt"), kV, "G1");
    CDBFile incoming = entry(QStringLiteral("/"), QStringLiteral("report.txt"), kV, "G0");
    QmLogCapture log;
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.checkAndHandleNameConflict(incoming));
    EXPECT_EQ(ops.status(), CFSDBOperations::Success);
    EXPECT_EQ(flagsOf(old), kV | kConflict | kVirtual);
    EXPECT_EQ(flagsOf(incoming), kV | kConflict);
    // The caller's object must show the new flag too, not only the row.
    EXPECT_EQ(incoming.getFlags(), kV | kConflict);
    EXPECT_EQ(log.count(QStringLiteral("[Warning]"), {QStringLiteral("name conflict detected:")}), 1);
}

// Which entry becomes real when the handled one is virtual itself: the
// answer must not depend on the order of the listing.
TEST_F(NameConflicts, AllDevicesChooseTheSameRealEntry)
{
    struct Item
    {
        const char* name;
        int flags;
        const char* gid;
        double created;
    };
    struct Case
    {
        const char* title;
        QList<Item> items;
        // GlobalID of the expected winner, without the case number that the loop appends.
        const char* real;
    };
    // A folder wins over a file, even G1 over G9. Among folders the later creation time wins, so
    // time 5 with G1 beats time 1 with G9, and at equal times the greater GlobalID does. The last
    // two cases swap the listing order to show that it has no influence.
    const QList<Case> cases = {
        {"greatest GlobalID among files",
         {{"a.TXT", kV, "G2", 1}, {"A.txt", kV, "G9", 1}, {"a.txt", kV, "G5", 1}},
         "G9"},
        {"folder over file", {{"x", kV, "G9", 1}, {"X", kD, "G1", 1}}, "G1"},
        {"latest folder", {{"d", kD, "G9", 1}, {"D", kD, "G1", 5}}, "G1"},
        {"equal times, greater GlobalID, listed first", {{"e", kD, "G9", 7}, {"E", kD, "G1", 7}}, "G9"},
        {"equal times, greater GlobalID, listed last", {{"f", kD, "G1", 7}, {"F", kD, "G9", 7}}, "G9"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A folder of its own keeps the names of one case out of the conflicts of another. The
        // number added to the GlobalIDs keeps them distinct between cases without changing their
        // order within one: G2, G9 and G5 become G21, G91 and G51.
        const QString folder = QStringLiteral("/case%1/").arg(++n);
        QList<CDBFile> set;
        for (const Item& item : c.items)
            set << entry(folder, QString::fromLatin1(item.name), item.flags | kVirtual | kConflict,
                         QByteArray(item.gid) + QByteArray::number(n), item.created);
        // Handle the first listed entry: it is virtual, so the rule decides.
        CFSDBOperations ops(m_Space.data(), nullptr);
        CDBFile handled = set.first();
        ASSERT_TRUE(ops.checkAndHandleNameConflict(handled));
        int real = 0;
        for (const CDBFile& f : set) {
            const int flags = flagsOf(f);
            EXPECT_TRUE(flags & kConflict);
            if (!(flags & kVirtual)) {
                ++real;
                EXPECT_EQ(f.getGlobalID(), QByteArray(c.real) + QByteArray::number(n));
            }
        }
        // The loop checks only entries that are real, so it would also pass with none; the count
        // rules out both none and two.
        EXPECT_EQ(real, 1);
    }
}

// When one entry of a pair leaves the name, the other has no conflict any more. It also becomes
// real, unless its parent is virtual: then only the conflict mark goes and Virtual stays.
TEST_F(NameConflicts, TheEntryLeftAloneIsClearedUnlessAFolderAboveIsVirtual)
{
    struct Case
    {
        const char* title;
        bool parentVirtual;
        int remaining;
    };
    const Case cases[] = {
        {"real parent", false, kV},
        {"virtual parent", true, kV | kVirtual},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString parentName = QStringLiteral("p%1").arg(++n);
        entry(QStringLiteral("/"), parentName, kD | (c.parentVirtual ? kVirtual : 0), QByteArray("P") + QByteArray::number(n));
        const QString folder = QStringLiteral("/") + parentName + QStringLiteral("/");
        CDBFile left = entry(folder, QStringLiteral("Name.doc"), kV | kConflict | kVirtual, "GL" + QByteArray::number(n));
        CDBFile moved = entry(folder, QStringLiteral("name.doc"), kV | kConflict, "GM" + QByteArray::number(n));
        // The other entry is renamed; the check runs with its old record.
        ASSERT_TRUE(CDBAPI().setFileName(moved.getID(), QStringLiteral("other.doc")));
        CFSDBOperations ops(m_Space.data(), nullptr);
        // The object still says "name.doc" while its row says "other.doc". The check therefore
        // works on the name that was given up and finds only "Name.doc" there.
        EXPECT_TRUE(ops.checkAndHandleNameConflict(moved));
        EXPECT_EQ(flagsOf(left), c.remaining);
    }
    // Nothing left under the name: Skip.
    CDBFile gone = entry(QStringLiteral("/"), QStringLiteral("gone"), kV, "GG");
    ASSERT_TRUE(CDBAPI().setFileName(gone.getID(), QStringLiteral("went")));
    CFSDBOperations ops(m_Space.data(), nullptr);
    // Finding no entry is not a failure: the call returns true, and only the status tells it from
    // a conflict that was handled.
    EXPECT_TRUE(ops.checkAndHandleNameConflict(gone));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);
}

TEST_F(NameConflicts, VirtualizingAFolderMarksEverythingBelowInOneGo)
{
    CDBFile top = entry(QStringLiteral("/"), QStringLiteral("top"), kD, "T");
    const CDBFile a = entry(QStringLiteral("/top/"), QStringLiteral("a"), kV, "A");
    const CDBFile sub = entry(QStringLiteral("/top/"), QStringLiteral("sub"), kD, "S");
    const CDBFile b = entry(QStringLiteral("/top/sub/"), QStringLiteral("b"), kV, "B");
    const CDBFile trashed = entry(QStringLiteral("/top/"), QStringLiteral("t"), kV | CDBFileFlag::Trashed, "X");
    CFSDBOperations ops(m_Space.data(), nullptr);
    QSignalSpy changed(&ops, &CFSDBOperations::fileEntryChanged);
    ASSERT_TRUE(ops.virtualize(top));
    // One signal for each row changed: top, a, sub and b. The trashed entry is passed over and
    // sends none.
    EXPECT_EQ(changed.size(), 4);
    for (const CDBFile& f : {top, a, sub, b})
        EXPECT_TRUE(flagsOf(f) & kVirtual) << f.getName().toStdString();
    EXPECT_FALSE(flagsOf(trashed) & kVirtual);
    // Below a virtual folder nothing becomes real on its own.
    CDBFile inner = CDBFile::getFileByID(sub.getID());
    // The call returns true but changes nothing, because top is still virtual. Making top real
    // afterwards brings back the whole subtree, sub included.
    EXPECT_TRUE(ops.devirtualize(inner));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);
    EXPECT_TRUE(flagsOf(sub) & kVirtual);
    ASSERT_TRUE(ops.devirtualize(top));
    for (const CDBFile& f : {top, a, sub, b})
        EXPECT_FALSE(flagsOf(f) & kVirtual) << f.getName().toStdString();
    // A trashed entry is never made virtual.
    CDBFile t = CDBFile::getFileByID(trashed.getID());
    // Unlike the skipped call above, this is refused as an error and returns false.
    EXPECT_FALSE(ops.virtualize(t));
    EXPECT_EQ(ops.status(), CFSDBOperations::Error);
}

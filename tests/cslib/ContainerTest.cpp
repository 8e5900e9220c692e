// Containers own one reference to each item: what replacing, re-adding and
// removing release, counted by the items themselves.
#include "CSLibTestSupport.h"
#include "cslib/CSExactString.h"
#include "cslib/CSHashTable.h"
#include "cslib/CSLinkedList.h"
#include "cslib/CSSyncVector.h"
#include "cslib/CSVector.h"

namespace cslibcontainertest {

class CSContainerTest : public CSLibTest
{
protected:
    // Items get a pointer to this counter. The fixture is made anew for each test, so counting
    // starts at 0.
    int m_Destroyed = 0;
};

TEST_F(CSContainerTest, HashTablesReplaceEqualKeysAndReleaseOnlyWhatTheyHeld)
{
    CSHashTable table;
    table.setSize(8);
    // The item comes with its first reference, which add() takes over, so the test does not
    // release it.
    CSCountedString* first = CSCountedString::make("Readme.txt", &m_Destroyed);
    table.add(first);
    table.add(CSCountedString::make("other", &m_Destroyed));
    EXPECT_EQ(m_Destroyed, 0);

    // A key equal but for case replaces the item and releases it.
    CSCountedString* second = CSCountedString::make("README.TXT", &m_Destroyed);
    table.add(second);
    EXPECT_EQ(m_Destroyed, 1);
    // The lookup key is a separate object that the table does not take: the test releases it
    // below.
    CSString* key = CSString::newString("readme.TXT");
    EXPECT_EQ(table.find(key), second);

    // An absent key releases nothing.
    CSString* absent = CSString::newString("missing");
    EXPECT_FALSE(table.remove(absent));
    EXPECT_EQ(m_Destroyed, 1);
    EXPECT_TRUE(table.remove(key));
    EXPECT_EQ(m_Destroyed, 2);
    EXPECT_EQ(table.find(key), nullptr);
    key->release();
    absent->release();

    table.clear();
    // Both Readme items are gone already; the third destruction is that of "other".
    EXPECT_EQ(m_Destroyed, 3);
}

TEST_F(CSContainerTest, ExactKeysKeepNamesThatDifferByCase)
{
    CSHashTable table;
    table.setSize(4);
    table.add(CSExactString::newExactString("Makefile"));
    table.add(CSExactString::newExactString("makefile"));
    // The lookups use new objects, so a hit comes from equal text and not from an equal pointer.
    CSExactString* upper = CSExactString::newExactString("Makefile");
    CSExactString* lower = CSExactString::newExactString("makefile");
    ASSERT_NE(table.find(upper), nullptr);
    ASSERT_NE(table.find(lower), nullptr);
    EXPECT_NE(table.find(upper), table.find(lower));
    upper->release();
    lower->release();
}

TEST_F(CSContainerTest, LinkedListsMoveReaddedItemsToTheFrontAndDropExtraReferences)
{
    CSLinkedList list;
    auto* a = new CSCountedItem(&m_Destroyed);
    auto* b = new CSCountedItem(&m_Destroyed);
    auto* c = new CSCountedItem(&m_Destroyed);
    // Each addFront() puts the item before the others, so the order from the front is c, b, a.
    list.addFront(a);
    list.addFront(b);
    list.addFront(c);
    EXPECT_EQ(list.getSize(), 3);
    EXPECT_EQ(list.getFront(), c);
    EXPECT_EQ(list.getBack(), a);

    // The front again: nothing moves, the extra reference goes.
    c->retain();
    // add takes over one reference even when the item is present: the count goes from 2 back to 1.
    list.addFront(c);
    EXPECT_EQ(c->getRefCount(), 1);
    EXPECT_EQ(list.getSize(), 3);

    // Another present item moves to the front, still held once.
    a->retain();
    // The order changes from c, b, a to a, c, b.
    list.addFront(a);
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(list.getFront(), a);
    EXPECT_EQ(list.getBack(), b);
    // The next link leads towards the front and the previous link towards the back: b, c, a by
    // next links.
    EXPECT_EQ(b->getNextLink(), c);
    EXPECT_EQ(c->getNextLink(), a);
    EXPECT_EQ(a->getPrevLink(), c);
    EXPECT_EQ(m_Destroyed, 0);

    // An item that is not in the list is not released.
    auto* outside = new CSCountedItem(&m_Destroyed);
    EXPECT_FALSE(list.remove(outside));
    EXPECT_EQ(outside->getRefCount(), 1);
    EXPECT_EQ(m_Destroyed, 0);
    outside->release();
    EXPECT_EQ(m_Destroyed, 1);

    EXPECT_TRUE(list.remove(c));
    EXPECT_EQ(m_Destroyed, 2);
    // Taking c out of the middle joins its two neighbours.
    EXPECT_EQ(b->getNextLink(), a);
    list.clear();
    // The item kept outside, c, and now a and b make 4.
    EXPECT_EQ(m_Destroyed, 4);
    EXPECT_EQ(list.getSize(), 0);
    EXPECT_EQ(list.getFront(), nullptr);
}

TEST_F(CSContainerTest, VectorsGrowByTheirGrowthAndRemoveOnlyWhatTheyHold)
{
    // With a growth of 5 the first add makes room for 5 items, the 6th for 10 and the 11th for 15.
    CSSyncVector vector(5);
    std::vector<int> capacities;
    for (int i = 0; i < 11; ++i) {
        vector.add(new CSCountedItem(&m_Destroyed));
        capacities.push_back(vector.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int> {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15}));

    auto* outside = new CSCountedItem(&m_Destroyed);
    vector.remove(outside);
    EXPECT_EQ(vector.size(), 11);
    EXPECT_EQ(m_Destroyed, 0);
    outside->release();

    // get() adds no reference: the removal below destroys the third item, so its pointer must not
    // be used afterwards.
    CSObject* third = vector.get(2);
    CSObject* fourth = vector.get(3);
    vector.remove(third);
    EXPECT_EQ(m_Destroyed, 2);
    EXPECT_EQ(vector.size(), 10);
    // Later items move down by one to close the gap.
    EXPECT_EQ(vector.get(2), fourth);
    // With 10 items left the last index is 9; an index past it gives null.
    EXPECT_EQ(vector.get(10), nullptr);

    vector.lock();
    EXPECT_TRUE(vector.haveLock());
    vector.unlock();
    vector.clear();
    // The 11 items added and the one kept outside make 12.
    EXPECT_EQ(m_Destroyed, 12);
    EXPECT_EQ(vector.capacity(), 0);
}

} // namespace cslibcontainertest

// Messages (records grouped by Space and Subject) and the selection of the
// newest records.
#include "HistoryTestUtil.h"

#include "QmLogCapture.h"

namespace {
// A record as a row of the given Space and Subject would give it.
CHistoryEvent historyMessagesRecord(quint32 id, quint32 spaceID, const QString& subject, double lastActive = 1000.0)
{
    // Such a record is built in memory and has no row behind it. The default activity time is the
    // same for all callers, so the order of records with equal times has to come from their
    // publication.
    CHistoryEvent record;
    record.setHistoryID(id);
    record.setSpaceID(spaceID);
    record.setStatus(History::H_S_DONE);
    record.setSubject(subject);
    record.setLastActiveTime(lastActive);
    return record;
}

// Spies count from their construction on, so a test creates this struct before it publishes or
// loads anything. The first argument of the three message signals is compared with message IDs
// below.
struct HistoryMessagesHubSpies
{
    QSignalSpy added {CSwitchBoard::instance(), &CSwitchBoard::doHistoryMessageAdded};
    QSignalSpy changed {CSwitchBoard::instance(), &CSwitchBoard::doHistoryMessageChanged};
    QSignalSpy deleted {CSwitchBoard::instance(), &CSwitchBoard::doHistoryMessageDeleted};
    QSignalSpy records {CSwitchBoard::instance(), &CSwitchBoard::doHistoryRecordChanged};

    // Waits for at least the given numbers, counted since construction or the last clear(). It
    // cannot show that no further signal came; tests that need this compare the counts themselves.
    // The records spy takes no part.
    bool waitFor(int a, int c, int d)
    {
        return qmWaitFor([&] { return added.count() >= a && changed.count() >= c && deleted.count() >= d; });
    }
    // Signals that arrive after this call count for the next step, so a test first waits for the
    // ones it still expects.
    void clear()
    {
        added.clear();
        changed.clear();
        deleted.clear();
        records.clear();
    }
};
} // namespace

using HistoryMessagesTest = HistoryTest;

TEST_F(HistoryMessagesTest, RecordsOfOneSpaceAndSubjectShareAMessage)
{
    HistoryMessagesHubSpies hub;
    const CHistoryEvent a = history()->publishHistoryEvent(historyMessagesRecord(1, 21, QStringLiteral("/x")), true);
    CHistoryEvent b = history()->publishHistoryEvent(historyMessagesRecord(2, 21, QStringLiteral("/x")), true);
    history()->publishHistoryEvent(historyMessagesRecord(3, 22, QStringLiteral("/x")), true);
    history()->publishHistoryEvent(historyMessagesRecord(4, 21, QStringLiteral("/X")), true);
    // Records 1, 3 and 4 each open a message: record 3 differs by its Space, record 4 by the case
    // of its Subject. Record 2 joins the message of record 1, which makes three added and one
    // changed.
    ASSERT_TRUE(hub.waitFor(3, 1, 0));
    EXPECT_EQ(history()->messageCount(), 3);
    const quint32 message = history()->messageIDOf(1);
    // 0 is the answer for a record without a message, so equal IDs below would prove nothing if
    // both were 0.
    ASSERT_NE(message, 0u);
    EXPECT_EQ(history()->messageIDOf(2), message);
    EXPECT_EQ(hub.added.at(0).at(0).toUInt(), message);
    EXPECT_EQ(hub.changed.at(0).at(0).toUInt(), message);
    // Equal times: the later publication first.
    EXPECT_EQ(history()->messageEventIDs(message), (QList<quint32> {2, 1}));
    // The record signal follows publications, not messages: four publications, four signals.
    EXPECT_TRUE(qmWaitFor([&] { return hub.records.count() == 4; }));

    // Published again as new, a record replaces its older copy and moves up.
    history()->publishHistoryEvent(a, true);
    EXPECT_EQ(history()->messageEventIDs(message), (QList<quint32> {1, 2}));
    // A later activity comes first whatever the sequence.
    b.raiseLastActiveTime(2000.0);
    history()->publishHistoryEvent(b, true);
    EXPECT_EQ(history()->messageEventIDs(message), (QList<quint32> {2, 1}));

    // Published as not new, a record of a known key stays outside the message.
    ASSERT_TRUE(hub.waitFor(3, 3, 0));
    hub.clear();
    history()->publishHistoryEvent(historyMessagesRecord(5, 21, QStringLiteral("/x")), false);
    EXPECT_EQ(history()->messageEventIDs(message).size(), 2);
    EXPECT_EQ(history()->messageIDOf(5), 0u);
    // Pending signals are delivered before the check, since a count of zero could otherwise mean
    // that they were merely still on their way.
    deliverSignals();
    EXPECT_EQ(hub.added.count() + hub.changed.count(), 0);
}

TEST_F(HistoryMessagesTest, RemovingRecordsChangesThenDeletesTheirMessage)
{
    HistoryMessagesHubSpies hub;
    history()->publishHistoryEvent(historyMessagesRecord(1, 23, QStringLiteral("/y")), true);
    history()->publishHistoryEvent(historyMessagesRecord(2, 23, QStringLiteral("/y")), true);
    const quint32 message = history()->messageIDOf(1);
    ASSERT_TRUE(hub.waitFor(1, 1, 0));
    hub.clear();

    // One of the message's two records goes, so the message stays under its ID and is reported as
    // changed.
    history()->removeHistoryEvent(2, true);
    ASSERT_TRUE(hub.waitFor(0, 1, 0));
    EXPECT_EQ(hub.changed.at(0).at(0).toUInt(), message);
    EXPECT_EQ(hub.deleted.count(), 0);
    EXPECT_FALSE(history()->isSelected(2));

    history()->removeHistoryEvent(1, true);
    // The spies were not cleared after the first removal, so the one changed signal is still the
    // earlier one. The removal of the last record adds the deletion.
    ASSERT_TRUE(hub.waitFor(0, 1, 1));
    EXPECT_EQ(hub.deleted.at(0).at(0).toUInt(), message);
    EXPECT_EQ(history()->messageCount(), 0);
    EXPECT_EQ(history()->cachedCount(), 0);
}

TEST_F(HistoryMessagesTest, ARecordWhoseSubjectChangesMovesToTheMessageOfItsNewSubject)
{
    addSpace(24, QStringLiteral("Alpha"));
    HistoryMessagesHubSpies hub;
    const quint32 moved = seedRow(24, History::H_S_UPLOAD_QUEUED, QByteArray(), QStringLiteral("/old"));
    const quint32 other = seedRow(24, History::H_S_UPLOAD_QUEUED, QByteArray(), QStringLiteral("/new"));
    // Seeding writes the rows; reading them brings the records into memory and gives them their
    // messages, so the message IDs can be asked for after this.
    history()->getHistoryEvent(moved);
    history()->getHistoryEvent(other);
    const quint32 oldMessage = history()->messageIDOf(moved);
    const quint32 newMessage = history()->messageIDOf(other);
    ASSERT_TRUE(hub.waitFor(2, 0, 0));
    hub.clear();

    // The IDs given as 0 and the null details leave the stored values alone, while the Subject is
    // given and replaces "/old".
    ASSERT_TRUE(
        history()->updateHistoryEvent(moved, History::H_S_CONFIRMED, 0, 0, QString(), QStringLiteral("/new"), false));
    EXPECT_EQ(history()->messageIDOf(moved), newMessage);
    EXPECT_EQ(history()->messageEventIDs(newMessage).size(), 2);
    // The old message held this one record and is deleted when it leaves. The message of "/new"
    // already existed, so it is changed and not added.
    ASSERT_TRUE(hub.waitFor(0, 1, 1));
    EXPECT_EQ(hub.deleted.at(0).at(0).toUInt(), oldMessage);
    EXPECT_EQ(readRow(moved).subject, QStringLiteral("/new"));
}

TEST_F(HistoryMessagesTest, TheSelectionKeepsThe250NewestPublications)
{
    QList<quint32> ids;
    for (quint32 id = 1; id <= 250; ++id) {
        // Every record gets its own Subject, so the limit is tested on records and not on the
        // members of one message.
        history()->publishHistoryEvent(historyMessagesRecord(id, 25, QStringLiteral("/f%1").arg(id)), true);
        ids.append(id);
    }
    QList<CHistoryEvent> selected = history()->selectedRecords();
    ASSERT_EQ(selected.size(), 250);
    // The selection runs from the newest publication to the oldest, although all records have the
    // same activity time.
    EXPECT_EQ(selected.first().getHistoryID(), 250u);
    EXPECT_EQ(selected.last().getHistoryID(), 1u);

    // With 250 places taken, the 251st publication pushes out record 1, the oldest. It loses its
    // place in the selection but stays in the cache.
    history()->publishHistoryEvent(historyMessagesRecord(251, 25, QStringLiteral("/f251")), true);
    selected = history()->selectedRecords();
    ASSERT_EQ(selected.size(), 250);
    EXPECT_EQ(selected.first().getHistoryID(), 251u);
    EXPECT_FALSE(history()->isSelected(1));
    EXPECT_TRUE(history()->isCached(1));

    // Published again as new: to the front.
    history()->publishHistoryEvent(history()->getHistoryEvent(100), true);
    selected = history()->selectedRecords();
    EXPECT_EQ(selected.first().getHistoryID(), 100u);
    EXPECT_EQ(selected.at(1).getHistoryID(), 251u);
    // Record 100 was moved and not entered twice, so the size stays at 250 and record 251 is now
    // second.
    EXPECT_EQ(selected.size(), 250);

    // Not new: neither the selection nor the counter moves.
    const quint32 counter = history()->sequenceCounter();
    // Record 2 is already selected and keeps its place near the end; record 300 is unknown and
    // enters the cache without being selected.
    history()->publishHistoryEvent(history()->getHistoryEvent(2), false);
    history()->publishHistoryEvent(historyMessagesRecord(300, 25, QStringLiteral("/f300")), false);
    EXPECT_EQ(history()->sequenceCounter(), counter);
    EXPECT_EQ(history()->selectedRecords().first().getHistoryID(), 100u);
    EXPECT_FALSE(history()->isSelected(300));

    // Removing an unselected record: false, and nothing logged.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    // A new, empty list, separate from the one the history keeps. The capture already runs, so it
    // would see a message logged by remove().
    CSelectedHistoryList list;
    EXPECT_FALSE(list.remove(history()->getHistoryEvent(300)));
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log.text());
}

TEST_F(HistoryMessagesTest, RemovingASpaceDropsItsRecordsMessagesAndCounts)
{
    HistoryMessagesHubSpies hub;
    // Both records have the same Subject and differ in their Space, so a removal that went by
    // Subject would take the wrong one along. UPLOADED counts as an upload and RECEIVED as a
    // download, which gives each Space a counter of its own to check.
    CHistoryEvent pending = historyMessagesRecord(1, 26, QStringLiteral("/p"));
    pending.setStatus(History::H_S_UPLOADED);
    history()->publishHistoryEvent(pending, true);
    CHistoryEvent other = historyMessagesRecord(2, 27, QStringLiteral("/p"));
    other.setStatus(History::H_S_RECEIVED);
    history()->publishHistoryEvent(other, true);
    ASSERT_EQ(history()->uploadCount(), 1);
    ASSERT_EQ(history()->downloadCount(), 1);
    // The ID is taken before the removal, because afterwards record 1 can no longer be asked for
    // its message.
    const quint32 message = history()->messageIDOf(1);
    ASSERT_TRUE(hub.waitFor(2, 0, 0));

    history()->removeSpace(26);
    EXPECT_FALSE(history()->isCached(1));
    EXPECT_FALSE(history()->isSelected(1));
    EXPECT_TRUE(history()->isCached(2));
    EXPECT_EQ(history()->messageCount(), 1);
    EXPECT_EQ(history()->uploadCount(), 0);
    EXPECT_EQ(history()->downloadCount(), 1);
    // The spies keep their earlier counts, so the two added signals are those of the publications
    // above and the deletion is the new one.
    ASSERT_TRUE(hub.waitFor(2, 0, 1));
    EXPECT_EQ(hub.deleted.at(0).at(0).toUInt(), message);
}

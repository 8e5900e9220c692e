// The received invitations: the unread count, the questions of joining and
// declining, the password of a protected invitation, answers written into the
// row of their own invitation, and a decline that reaches the inviter.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include "CSettingData.h"
#include "CSettings.h"
#include "PeopleModelTestSupport.h"
#include "QmLogPageServer.h"
#include "models/CInvitationListModel.h"
#include "models/IFolderChooser.h"

namespace invitationlistmodeltest {

using M = CInvitationListModel;
// Global ID of the Space that the wrong-password test makes; the other tests spell out their own,
// so no two invitations share one.
const QByteArray kTeamID("SPACE000000000000000000000000091");

// Answers every folder question with the same folder (empty: cancelled).
class FixedFolderChooser : public IFolderChooser
{
public:
    // Calls the answer before returning, so the code that asked gets its reply while its own call
    // is still running.
    void chooseFolder(const QString&, const QString&, const Answer& answer) override
    {
        // Counted before answering, so whatever the answer sets off already sees this question in
        // the count.
        ++asked;
        answer(folder);
    }
    QString folder;
    int asked = 0;
};

// Rows come in by two routes: receive() writes the text of an invitation by hand,
// inviteToLogPageSpace() has the registration client make one for a Space that can really be
// joined. Both end in store(), and the row ID it returns is the key by which the tests find the
// row again after sorts and refreshes.
class InvitationListModelTest : public PeopleModelTest
{
protected:
    void TearDown() override
    {
        // The hook points at a chooser that is a local of a test body, so it must not stay set for
        // the next test.
        IFolderChooser::setHook(nullptr);
        settings()->resetSetting(ESetting::SpacesPath);
        // Invitations that a test left unanswered would show up as extra rows in the next one. The
        // mutex is taken anew for each deletion and released at the end of each round.
        for (const QSharedPointer<CInvitation>& invitation : regServer()->getInvitations()) {
            QMutexLocker locker(&regServer()->invitationMutex());
            regServer()->deleteInvitation(invitation->m_ID);
        }
        PeopleModelTest::TearDown();
    }

    // An invitation from carol as the registration client stores it.
    static quint32 receive(const QString& spaceName, const QByteArray& globalID, quint32 serverMessageID,
        const QString& inviteTime = QStringLiteral("1600000000000"), bool read = false)
    {
        QString armoured;
        // The three-argument arg() fills %1 to %3 in one pass, so a name holding "%2" would stay
        // as it is. Nothing is escaped here, so callers must pass text without markup. The size of
        // -5 and the count "many" are wrong on purpose: the model has to cope with what a peer
        // sends.
        CRegServer::armourDocument(
            QStringLiteral("<Command>100</Command><UserName>carol</UserName><UserDisplayName>Carol C</UserDisplayName>"
                           "<RegServerName>RegOne</RegServerName><SpaceName>%1</SpaceName>"
                           "<GlobalSpaceID>%2</GlobalSpaceID><SpaceURL>u</SpaceURL><SpaceKey>k</SpaceKey>"
                           "<SpaceRights>1</SpaceRights><InviteTime>%3</InviteTime><TotalSize>-5</TotalSize>"
                           "<TotalFileCount>many</TotalFileCount><Comment>&lt;b&gt;hi&lt;/b&gt;</Comment>")
                .arg(spaceName, QString::fromLatin1(globalID), inviteTime),
            armoured);
        return store(armoured, serverMessageID, read);
    }

    // An invitation of alice's own making to a Space kept on the in-process
    // log-page server, with a password or without. The Space is then dropped
    // from this device, as if the invitation had come from another one.
    quint32 inviteToLogPageSpace(const QString& name, const QByteArray& globalID, const QString& password,
        quint32 serverMessageID)
    {
        // Started on first use and kept for the whole test, so a second invitation in the same
        // test shares the server. Failure is reported as 0 because ASSERT macros cannot be used in
        // a function that returns a value; callers check the ID instead.
        if (m_LogPage.port() == 0 && !m_LogPage.start())
            return 0;
        const QString spacesFolder = m_Home.filePath(QStringLiteral("Spaces"));
        if (!QDir().mkpath(spacesFolder))
            return 0;
        settings()->setSetting(ESetting::SpacesPath, spacesFolder);
        QSharedPointer<CSpace> space = makeSpace(name, globalID);
        const quint32 id = space->getSpaceID();
        EXPECT_TRUE(CDBAPI().setSpaceColumn(id, QStringLiteral("URL"), encryptForAlice(logPageUrl().toUtf8())));
        // Reads the row back so that the Space object takes up the URL just written to the
        // database. This must come before the invitation is prepared, since the joined Space is
        // later expected at that server's port.
        CDBQuery row = CDBAPI().getSpace(id);
        EXPECT_TRUE(row.next());
        EXPECT_TRUE(space->loadFromDB(row));
        QString armoured;
        EXPECT_TRUE(regServer()->prepareInvitationMessages(
            id, QDateTime::currentDateTimeUtc(), password, QStringLiteral("Join"), 0x541, false, armoured));
        // The local reference goes first, so that nothing here still holds the Space when the
        // manager forgets it; the database row follows after that.
        space.reset();
        spaceManager()->forgetSpace(id);
        // Only a row in the deleted phase may go.
        EXPECT_TRUE(CDBAPI().setSpacePhase(id, CSpace::P_DELETED, 0));
        EXPECT_TRUE(CDBAPI().deleteSpaceByGlobalID(globalID));
        // With the row gone, a Space found later under this global ID can only come from accepting
        // the invitation.
        EXPECT_FALSE(CDBAPI().getSpaceByGlobalID(globalID));
        // The ID no longer names a row, so it leaves the fixture's list; joined() enters the ID of
        // the Space that the join creates.
        m_Spaces.removeAll(id);
        return store(armoured, serverMessageID);
    }

    QString logPageUrl() const
    {
        // The password is filled in first and the port second. As hex digits it holds no percent
        // sign, so the second arg() can only hit %2.
        return QStringLiteral("kxp://7:%1@127.0.0.1:%2/spaces/")
            .arg(QString::fromLatin1(m_LogPage.passwordHex()))
            .arg(m_LogPage.port());
    }

    // The Space joined from the invitation of that global ID; null while none is.
    QSharedPointer<CSpace> joined(const QByteArray& globalID)
    {
        const quint32 id = spaceManager()->getSpaceIDByGlobalID(globalID);
        // Tests poll this function in a wait loop, so the ID is entered in the fixture's list just
        // once however often it is asked for.
        if (id != 0 && !m_Spaces.contains(id))
            m_Spaces << id;
        return id != 0 ? spaceManager()->getSpace(id) : QSharedPointer<CSpace>();
    }

    QmLogPageServer m_LogPage;
    // Joined Spaces get their folders here.
    QmTestDir m_Home;

    // Stands in for the arrival of a message: the armoured text goes into the database, and an
    // object parsed from that same text goes to the registration client. The two are tied together
    // by the row ID, which is also returned.
    static quint32 store(const QString& armoured, quint32 serverMessageID, bool read = false)
    {
        quint32 rowID = 0;
        EXPECT_TRUE(CDBAPI().insertInvitation(kRegistration, serverMessageID, armoured, 0, &rowID));
        auto invitation = QSharedPointer<CInvitation>::create();
        EXPECT_TRUE(parseArmoured(armoured, invitation.get()));
        // The ID exists only after the insert, and TearDown() deletes by it. The read state is set
        // on the object alone; the insert is not given it.
        invitation->m_ID = rowID;
        invitation->m_ServerMessageID = serverMessageID;
        invitation->m_Read = read;
        regServer()->addInvitation(invitation);
        return rowID;
    }
};

TEST_F(InvitationListModelTest, UnreadCountFallsToZeroWithOneSignalAndPeerValuesAreChecked)
{
    receive(QStringLiteral("One"), "SPACE000000000000000000000000092", 11);
    receive(QStringLiteral("Two"), "SPACE000000000000000000000000093", 12, QStringLiteral("yesterday"));
    receive(QStringLiteral("Three"), "SPACE000000000000000000000000094", 0);
    receive(QStringLiteral("Old"), "SPACE000000000000000000000000095", 0, QStringLiteral("1600000000000"), true);
    M model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Must exist before the first refresh, because the step from no invitations to three unread
    // ones is the one signal expected here.
    QSignalSpy unread(&model, &M::unreadInvitationsCountChanged);
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(model.rowCount(), 4);
    // Four rows, of which "Old" was stored as read, leave three.
    EXPECT_EQ(model.unreadInvitationsCount(), 3u);
    ASSERT_EQ(unread.count(), 1);
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(unread.count(), 1) << "an unchanged count is not announced";

    // Times and numbers that do not parse are none and 0; the message stays text.
    const CModelData two = model.getModelData(rowWhere(model, M::SpaceName, QStringLiteral("Two")));
    EXPECT_FALSE(two.value(M::InvitationTime).toDateTime().isValid());
    // The subtitle is the inviter and the time joined by " - ". "Two" was sent with the time
    // "yesterday", so nothing follows the dash.
    EXPECT_EQ(two.value(M::SubTitle).toString(), QStringLiteral("Carol C - "));
    EXPECT_EQ(two.value(M::TotalFileCount).toULongLong(), 0u);
    EXPECT_EQ(two.value(M::Comment).toString(), QStringLiteral("<b>hi</b>"));
    EXPECT_EQ(two.value(M::Inviter).toString(), QStringLiteral("Carol C"));

    // A search hides rows: hidden unread ones are neither counted nor marked.
    model.search(QStringLiteral("one"), 7);
    // The search takes effect later, so the row count is awaited first; the refresh after it
    // brings the unread count in line with the visible rows.
    ASSERT_TRUE(qmWaitFor([&] { return model.rowCount() == 1; }));
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(model.unreadInvitationsCount(), 1u);
    model.search(QString());
    ASSERT_TRUE(qmWaitFor([&] { return model.rowCount() == 4; }));
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(model.unreadInvitationsCount(), 3u);

    // Drops the signals of the searches, so that the next one recorded belongs to markAsRead().
    unread.clear();
    model.markAsRead();
    ASSERT_TRUE(qmWaitFor([&] { return unread.count() == 1; }));
    EXPECT_EQ(unread.first().first().toUInt(), 0u);
    EXPECT_EQ(model.unreadInvitationsCount(), 0u);
    ASSERT_TRUE(refreshed(model));
    // A refresh reads the invitations again. Were the marks kept only in the model's rows, the
    // count would rise again here and be announced a second time.
    EXPECT_EQ(unread.count(), 1);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_TRUE(valueOf(model, row, M::WasRead).toBool());
}

TEST_F(InvitationListModelTest, AdvancedIsOfferedForOneAndACancelledFolderJoinsNothing)
{
    const quint32 one = receive(QStringLiteral("One"), "SPACE000000000000000000000000096", 11);
    receive(QStringLiteral("Two"), "SPACE000000000000000000000000097", 12);
    FixedFolderChooser chooser;
    IFolderChooser::setHook(&chooser);
    M model;
    ASSERT_TRUE(refreshed(model));

    // A selection first asks what to do with the invitations and only then for confirmation, while
    // acceptInvitation() further down goes straight to the confirmation.
    model.selectionDone(CModelDataList {model.getModelData(0), model.getModelData(1)});
    ASSERT_TRUE(answer(waitForChoice(), M::ChoiceAccept));
    QDialog* confirm = waitForChoice();
    EXPECT_TRUE(labels(confirm).contains(QStringLiteral("Join 2 Space(s)?")));
    EXPECT_FALSE(buttonIDs(confirm).contains(M::ChoiceAdvanced));
    // 0 is the Cancel button, so both invitations stay for the second half of the test.
    ASSERT_TRUE(answer(confirm, 0));

    model.acceptInvitation(model.getModelDataByIDRole(one));
    confirm = waitForChoice();
    EXPECT_TRUE(labels(confirm).contains(QStringLiteral("Join Space 'One'?")));
    EXPECT_TRUE(buttonIDs(confirm).contains(M::ChoiceAdvanced));
    ASSERT_TRUE(answer(confirm, M::ChoiceAdvanced));
    QDialog* advanced = waitForChoice();
    QList<int> options = buttonIDs(advanced);
    options.removeAll(0); // Cancel
    // Buttons ahead of the first advanced option are cut off; from there on both the set and the
    // order of the options are fixed.
    EXPECT_EQ(options.mid(options.indexOf(M::ChoiceAdvancedNonOfflineAvailable)),
        (QList<int> {M::ChoiceAdvancedNonOfflineAvailable, M::ChoiceAdvancedSelectSpaceLocation,
            M::ChoiceAdvancedCopyFilesFromBackup}));
    ASSERT_TRUE(answer(advanced, M::ChoiceAdvancedSelectSpaceLocation));
    // The chooser's folder was never set, so this question counts as cancelled.
    ASSERT_TRUE(qmWaitFor([&] { return chooser.asked == 1; }));
    // Nothing was joined: the invitation is still there and pending.
    ASSERT_TRUE(refreshed(model));
    EXPECT_FALSE(regServer()->getInvitation(one).isNull());
    EXPECT_EQ(model.getModelDataByIDRole(one).value(M::InvitationState).toInt(), int(M::Pending));
    // Cancelling is the user's own choice, so no alert may report it as an error.
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
}

TEST_F(InvitationListModelTest, AWrongPasswordKeepsTheInvitationPending)
{
    // This Space stays on the device and needs no log-page server, because the password is refused
    // before anything is joined.
    makeSpace(QStringLiteral("Locked"), kTeamID);
    QString armoured;
    ASSERT_TRUE(regServer()->prepareInvitationMessages(m_Spaces.last(), QDateTime::currentDateTimeUtc(),
        QStringLiteral("right"), QStringLiteral("Join"), 0x541, false, armoured));
    const quint32 id = store(armoured, 31);
    M model;
    ASSERT_TRUE(refreshed(model));
    ASSERT_TRUE(model.getModelDataByIDRole(id).value(M::Encrypted).toBool());

    model.acceptInvitation(model.getModelDataByIDRole(id));
    ASSERT_TRUE(answer(waitForChoice(), M::ChoiceAcceptConfirmed));
    QDialog* password = waitForAlert();
    EXPECT_TRUE(labels(password).contains(QStringLiteral("Password required")));
    // The password is asked for only after joining was confirmed, and a wrong one ends the attempt
    // with an error instead of asking again.
    ASSERT_TRUE(answerWithPassword(password, QStringLiteral("wrong"), QStringLiteral("OK")));
    QDialog* error = waitForAlert();
    EXPECT_TRUE(labels(error).contains(QStringLiteral("The password is incorrect.")));
    ASSERT_TRUE(answerAlert(error, QStringLiteral("OK")));
    ASSERT_TRUE(refreshed(model));
    EXPECT_TRUE(model.getModelDataByIDRole(id).value(M::Encrypted).toBool());
    EXPECT_EQ(model.getModelDataByIDRole(id).value(M::InvitationState).toInt(), int(M::Pending));
    // The registration client's own object is checked besides the model's row: a failed decryption
    // must not have altered the invitation, or a later try with the right password would have
    // nothing to decrypt.
    EXPECT_EQ(regServer()->getInvitation(id)->getType(), int(INV_TYPE_INVITE_ENCRYPTED));
}

TEST_F(InvitationListModelTest, ADeclineReachesTheInviterAndMarksItsOwnRow)
{
    startThreads();
    const quint32 first = receive(QStringLiteral("Alpha"), "SPACE000000000000000000000000098", 41);
    const quint32 second = receive(QStringLiteral("Beta"), "SPACE000000000000000000000000099", 42);
    M model;
    ASSERT_TRUE(refreshed(model));
    // Ascending order puts Alpha in row 0 and Beta in row 1. The descending sort during the
    // question swaps them, so an answer written to the remembered row 1 would mark Alpha as
    // declined.
    model.sort(CAbstractListModel::AlphabeticalAsc, false);
    // The refusal is recognised by the queue growing, so messages already waiting for the device
    // do no harm.
    const int before = m_Server->queue(kCarolDevice).size();

    model.rejectInvitation(model.getModelDataByIDRole(second));
    QDialog* confirm = waitForChoice();
    EXPECT_TRUE(labels(confirm).contains(QStringLiteral("Really decline invitation to Space Beta?")));
    // The rows change order while the answer is on its way.
    model.sort(CAbstractListModel::AlphabeticalDesc, false);
    ASSERT_TRUE(answer(confirm, M::ChoiceRejectConfirmed));
    // Both outcomes count, because the row may already have been read again and removed by the
    // time this condition looks for the rejected state.
    ASSERT_TRUE(qmWaitFor([&] {
        return model.getModelDataByIDRole(second).value(M::InvitationState).toInt() == M::Rejected
            || model.getRowByIDRole(second) < 0;
    }));
    EXPECT_NE(model.getModelDataByIDRole(first).value(M::InvitationState).toInt(), int(M::Rejected));
    EXPECT_TRUE(regServer()->getInvitation(second).isNull());
    EXPECT_FALSE(regServer()->getInvitation(first).isNull());
    // The refusal travels to carol's device.
    ASSERT_TRUE(qmWaitFor([&] { return m_Server->queue(kCarolDevice).size() > before; }));
    // The row is read again later and is gone with its invitation.
    EXPECT_TRUE(qmWaitFor([&] { return model.getRowByIDRole(second) < 0; }));
}

TEST_F(InvitationListModelTest, JoiningSetsOfflineAvailabilityByTheAnswerAndShowsAcceptedUntilTheRowIsReadAgain)
{
    struct Case
    {
        const char* name;
        QList<int> answers; // to the confirmation, then to the advanced options
        bool offline;
    };
    const Case cases[] = {
        {"Join", {M::ChoiceAcceptConfirmed}, true},
        {"Keep files on server", {M::ChoiceAdvanced, M::ChoiceAdvancedNonOfflineAvailable}, false},
    };
    // Keeps the rounds apart: round 1 uses Shared1, Zed1, a global ID ending in 111 and server
    // message 51, round 2 uses Shared2, Zed2, 112 and 52.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QByteArray globalID = QByteArray("SPACE0000000000000000000000001") + QByteArray::number(10 + n);
        const quint32 id = inviteToLogPageSpace(QStringLiteral("Shared%1").arg(n), globalID, QString(), 50 + n);
        ASSERT_NE(id, 0u);
        // A second invitation whose row trades places with the joined one while the answer is on its way.
        const quint32 bystander = receive(QStringLiteral("Zed%1").arg(n),
            QByteArray("SPACE0000000000000000000000002") + QByteArray::number(10 + n), 70 + n);
        M model;
        ASSERT_TRUE(refreshed(model));
        // Round 1 starts as Shared1, Zed1 and is turned round after the question is asked. In
        // round 2 Zed1 is still listed, so Shared2, Zed1, Zed2 becomes Zed2, Zed1, Shared2. Either
        // way the bystander of the round ends up where the joined row was.
        model.sort(CAbstractListModel::AlphabeticalAsc, false);
        ASSERT_TRUE(refreshed(model));
        ASSERT_GE(model.getRowByIDRole(id), 0);
        ASSERT_GE(model.getRowByIDRole(bystander), 0);
        // The state the row shows on each change, and when the row is asked for again by its key.
        QList<int> states;
        // Invalid until started, so it also serves as the flag that the accepted state has been
        // seen.
        QElapsedTimer sinceAccepted;
        int bystanderWhenAccepted = -1;
        qint64 keyedAfter = -1;
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
            [&](const QModelIndex& from, const QModelIndex& to, const QVector<int>& roles) {
                if (!roles.contains(M::InvitationState))
                    return;
                // The row is looked up at each signal because the sort moves it. Once the row is
                // gone the lookup gives a negative number, which the range check below drops.
                const int row = model.getRowByIDRole(id);
                if (row < from.row() || row > to.row())
                    return;
                states << model.index(row).data(M::InvitationState).toInt();
                if (states.last() == M::Accepted && !sinceAccepted.isValid()) {
                    sinceAccepted.start();
                    // Read in the same moment the joined row turns accepted, so a wrong mark on
                    // the neighbour is caught even if a later refresh would clear it.
                    bystanderWhenAccepted = model.getModelDataByIDRole(bystander).value(M::InvitationState).toInt();
                }
            });
        QObject::connect(&model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData), &model,
            [&](const CFetchRequest& request) {
                // Only the first request by this key after acceptance counts; earlier ones, such
                // as from the refreshes above, say nothing about the delay.
                if (request.keys().contains(QVariant(uint(id))) && sinceAccepted.isValid() && keyedAfter < 0)
                    keyedAfter = sinceAccepted.elapsed();
            });

        model.acceptInvitation(model.getModelDataByIDRole(id));
        model.sort(CAbstractListModel::AlphabeticalDesc, false);
        for (int answerID : c.answers)
            ASSERT_TRUE(answer(waitForChoice(), answerID));
        ASSERT_TRUE(qmWaitFor([&] { return !joined(globalID).isNull(); }));
        const QSharedPointer<CSpace> space = joined(globalID);
        // The lowest flag bit is set by a plain join and stays clear after "Keep files on server".
        EXPECT_EQ(space->getFlags() & 0x1, c.offline ? 0x1 : 0x0);
        EXPECT_EQ(space->getSpaceURL().port(), int(m_LogPage.port()));
        EXPECT_EQ(space->getSpaceURL().host(), QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(qmWaitFor([&] { return regServer()->getInvitation(id).isNull(); }))
            << "a joined invitation is consumed";

        // The request is due about two seconds after acceptance, so the wait gets a generous limit
        // of its own.
        ASSERT_TRUE(qmWaitFor([&] { return keyedAfter >= 0; }, 15000));
        // The first state announced has to be the accepted one, with no other in between; an empty
        // list gives 0 here.
        EXPECT_EQ(states.value(0), int(M::Accepted));
        EXPECT_EQ(bystanderWhenAccepted, int(M::Pending)) << "the answer marks its own row, not the one now in its place";
        // Allows 200 ms for timer inaccuracy below the nominal delay. There is no upper bound
        // besides the wait above, so a slow machine does not fail the test.
        EXPECT_GE(keyedAfter, 1800) << "the row is read again about 2000 ms after the answer";
        EXPECT_TRUE(qmWaitFor([&] { return model.getRowByIDRole(id) < 0; }));
        EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
    }
}

TEST_F(InvitationListModelTest, TheRightPasswordJoinsAfterAWrongOne)
{
    const QByteArray globalID("SPACE000000000000000000000000120");
    const quint32 id = inviteToLogPageSpace(QStringLiteral("Guarded"), globalID, QStringLiteral("right"), 61);
    ASSERT_NE(id, 0u);
    M model;
    ASSERT_TRUE(refreshed(model));
    ASSERT_TRUE(model.getModelDataByIDRole(id).value(M::Encrypted).toBool());
    struct Attempt
    {
        const char* password;
        bool joins;
    };
    // The order is essential: a successful join consumes the invitation, so the wrong password has
    // to come first, and the second attempt shows that the first one left the invitation usable.
    const Attempt attempts[] = {{"wrong", false}, {"right", true}};
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.password);
        model.acceptInvitation(model.getModelDataByIDRole(id));
        ASSERT_TRUE(answer(waitForChoice(), M::ChoiceAcceptConfirmed));
        ASSERT_TRUE(answerWithPassword(waitForAlert(), QString::fromLatin1(attempt.password), QStringLiteral("OK")));
        if (!attempt.joins) {
            QDialog* error = waitForAlert();
            EXPECT_TRUE(labels(error).contains(QStringLiteral("The password is incorrect.")));
            ASSERT_TRUE(answerAlert(error, QStringLiteral("OK")));
            // Checked after the error was dismissed, so the refusal is known to have been
            // processed by then.
            EXPECT_TRUE(joined(globalID).isNull());
            continue;
        }
        ASSERT_TRUE(qmWaitFor([&] { return !joined(globalID).isNull(); }));
        EXPECT_EQ(joined(globalID)->getSpaceURL().port(), int(m_LogPage.port()));
        EXPECT_TRUE(qmWaitFor([&] { return model.getRowByIDRole(id) < 0; }));
    }
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
}

} // namespace invitationlistmodeltest

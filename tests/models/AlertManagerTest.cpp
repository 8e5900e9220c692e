// The alert queue with the real dialog windows: one question on screen at a
// time, whatever thread asked, each answer delivered once.
#include <thread>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include "QuestionTestUtil.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeAlertManager.h"

namespace {

using D = CNativeButtonDialog;

// Puts questions to the application's one alert manager, answers them in real dialog windows and
// compares what comes back. A request enters the queue, its window opens once the main thread
// handles events, and the answer reaches the receiver's slot, the callback and the manager's
// signal. The manager and its queue outlive a single test, so each test must end with an empty
// queue; the teardown closes whatever a failed test left behind.
class AlertManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CNativeDialogHost::registerHook();
        manager = CNativeAlertManager::instance();
    }
    void TearDown() override
    {
        // Put back before the queue is emptied, because one test takes the host away and questions
        // left over need it to get a window.
        INativeDialogHost::setHook(CNativeDialogHost::instance());
        // An answered question leaves once its answer was handled; one
        // still on screen is closed.
        while (qmWaitFor([&] {
            // Each round waits until the queue is empty or a window is up. Closing a window
            // answers its question and lets the next one appear, so two leftover questions take
            // two rounds. The loop also ends when the wait runs out.
            return manager->pendingCount() == 0 || !qmShownQuestions(QStringLiteral("alertDialog")).isEmpty();
        }) && manager->pendingCount() > 0) {
            for (QDialog* window : qmShownQuestions(QStringLiteral("alertDialog")))
                window->close();
            // Lets the closing be handled before the next round looks at the queue again.
            QCoreApplication::processEvents();
        }
    }

    static CAlertRequest request(const QString& title, int buttons, QObject* receiver = nullptr)
    {
        return qmAlertRequest(title, buttons, receiver);
    }

    // The shared instance, which the fixture does not delete.
    CNativeAlertManager* manager = nullptr;
};

TEST_F(AlertManagerTest, ThreeThreadsQuestionsAreShownOneAtATimeInOrder)
{
    QThread receiverThread;
    receiverThread.start();
    QmAnswerReceiver receivers[3];
    // The receivers live in a thread that neither asks nor shows the questions, so each answer has
    // to cross threads to reach its slot.
    for (QmAnswerReceiver& receiver : receivers)
        receiver.moveToThread(&receiverThread);
    {
        // Each thread asks once the one before it has asked.
        std::vector<std::thread> askers;
        for (int index = 0; index < 3; ++index)
            askers.emplace_back([&, index] {
                // The main thread handles no events until the join below, so the number of pending
                // questions can just grow. Thread 1 waits for 1 pending question and thread 2 for
                // 2, which fixes the order.
                while (manager->pendingCount() != index)
                    QThread::msleep(1);
                CAlertRequest asked = request(QStringLiteral("question %1").arg(index), D::Ok, &receivers[index]);
                asked.setKey(index);
                manager->showAlert(asked);
            });
        // While the main thread waits here no window can open. An asking call that waited for its
        // answer would therefore block for good.
        for (std::thread& asker : askers)
            asker.join();
    }
    for (int index = 0; index < 3; ++index) {
        QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("question %1").arg(index));
        EXPECT_EQ(qmShownQuestions(QStringLiteral("alertDialog")).size(), 1);
        ASSERT_TRUE(qmClickAnswer(window, -2));
        // The answer must have arrived before the next window is looked for, or the old one could
        // still be found.
        ASSERT_TRUE(qmWaitFor([&] { return receivers[index].alerts().size() == 1; }));
    }
    ASSERT_TRUE(qmWaitFor([&] { return manager->pendingCount() == 0; }));
    // A later round of events delivers nothing twice.
    QTest::qWait(50);
    for (int index = 0; index < 3; ++index) {
        ASSERT_EQ(receivers[index].alerts().size(), 1);
        EXPECT_EQ(receivers[index].alerts().first().key().toInt(), index);
        EXPECT_EQ(receivers[index].alerts().first().result, int(D::Accepted));
        EXPECT_EQ(receivers[index].threads().first(), &receiverThread) << "the answer runs in the receiver's thread";
    }
    // An object may be moved only from the thread it lives in, so the move runs there. The
    // blocking call makes sure that it is done before that thread stops, and the receivers are
    // then destroyed in the main thread.
    for (QmAnswerReceiver& receiver : receivers)
        QMetaObject::invokeMethod(&receiver, [&receiver] { receiver.moveToThread(qApp->thread()); },
                                  Qt::BlockingQueuedConnection);
    receiverThread.quit();
    // A QThread must not be destroyed while it is still running, so the test waits for it to end.
    receiverThread.wait();
}

TEST_F(AlertManagerTest, ButtonsGiveTheirResult)
{
    struct Row
    {
        int buttons;
        int clicked;
        int result;
    };
    // The result tells the kind of answer and the button tells which one was clicked, so both are
    // checked. Discard gives a result of its own, apart from accepting and rejecting.
    const Row rows[] = {
        {D::Ok | D::Cancel, D::Ok, D::Accepted},
        {D::Ok | D::Cancel, D::Cancel, D::Rejected},
        {D::Save | D::Discard | D::Cancel, D::Discard, D::FinishedDestructive},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.clicked);
        // A new receiver for each row starts with no answers, so one answer means this row's.
        QmAnswerReceiver receiver;
        manager->showAlert(request(QStringLiteral("choose"), row.buttons, &receiver));
        QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
        ASSERT_NE(window, nullptr);
        // The button whose text is the standard button's.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == D::standardButtonText(row.clicked))
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(qmWaitFor([&] { return receiver.alerts().size() == 1; }));
        EXPECT_EQ(receiver.alerts().first().result, row.result);
        EXPECT_EQ(receiver.alerts().first().button(), row.clicked);
    }
}

TEST_F(AlertManagerTest, SlotAndCallbackAreEachCalledOnce)
{
    QmAnswerReceiver receiver;
    int callbacks = 0;
    CAlertRequest first = request(QStringLiteral("first"), D::Ok, &receiver);
    // The lambda holds references to local variables, so the test has to stay until the callback
    // has run.
    first.setCallback([&](const CAlertResponse& response) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        EXPECT_EQ(response.button(), int(D::Ok));
        ++callbacks;
    });
    manager->showAlert(first);
    // The same receiver and slot again, without callback.
    manager->showAlert(request(QStringLiteral("second"), D::Ok, &receiver));
    // Nobody listens to this one but the manager's signal.
    manager->showAlert(request(QStringLiteral("third"), D::Ok));
    // Connecting after the three requests misses nothing: no events were handled in between, so no
    // question can have been answered yet.
    QList<CAlertResponse> signalled;
    const auto connection = QObject::connect(manager, &CNativeAlertManager::alertDone,
                                             [&](const CAlertResponse& response) { signalled << response; });
    for (const char* title : {"first", "second", "third"}) {
        QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QLatin1String(title));
        ASSERT_TRUE(qmClickAnswer(window, -2));
        // Waits for the window to go, so that the next round does not pick up the one just
        // answered.
        ASSERT_TRUE(qmWaitFor([&] { return qmShownQuestions(QStringLiteral("alertDialog")).isEmpty(); }));
    }
    // The signal comes for all three questions, the slot for the two with a receiver and the
    // callback for the one that has it.
    ASSERT_TRUE(qmWaitFor([&] { return signalled.size() == 3 && receiver.alerts().size() == 2 && callbacks == 1; }));
    // A second delivery would arrive late, so the counts are read again after a pause.
    QTest::qWait(50);
    EXPECT_EQ(receiver.alerts().size(), 2);
    EXPECT_EQ(callbacks, 1);
    // The manager outlives this test while the lambda refers to a local list, so the connection
    // has to be cut here.
    QObject::disconnect(connection);
}

TEST_F(AlertManagerTest, GoneReceiverGetsNothingAndTheCallbackStillDoes)
{
    // Both receivers are on the heap so that the test can delete them at a chosen moment.
    auto* goneBeforeShown = new QmAnswerReceiver;
    auto* goneWhileShown = new QmAnswerReceiver;
    int callbacks = 0;
    CAlertRequest first = request(QStringLiteral("first"), D::Ok, goneBeforeShown);
    first.setCallback([&](const CAlertResponse&) { ++callbacks; });
    manager->showAlert(first);
    manager->showAlert(request(QStringLiteral("second"), D::Ok, goneWhileShown));
    // No events have been handled since the request, so the receiver is gone before its window
    // opens.
    delete goneBeforeShown;
    QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
    ASSERT_TRUE(qmClickAnswer(window, -2));
    ASSERT_TRUE(qmWaitFor([&] { return callbacks == 1; }));
    window = qmWaitForQuestion(QStringLiteral("alertDialog"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("second"));
    // This receiver goes while its question is on screen. The click that follows has nobody to
    // inform and must still take the question off the queue.
    delete goneWhileShown;
    ASSERT_TRUE(qmClickAnswer(window, -2));
    ASSERT_TRUE(qmWaitFor([&] { return manager->pendingCount() == 0; }));
    // Leaves time for a late delivery to a deleted receiver to show itself.
    QTest::qWait(50);
}

TEST_F(AlertManagerTest, KeyAndEditedTextsComeBack)
{
    qRegisterMetaType<QmQuestionKey>("QmQuestionKey");
    QmAnswerReceiver receiver;
    CAlertRequest asked = request(QStringLiteral("login"), D::Ok | D::Cancel, &receiver);
    asked.style = CNativeAlertDialog::UserNamePasswordInput;
    asked.textFields.insert(CNativeAlertDialog::UserName, QStringLiteral("alice"));
    asked.textFields.insert(CNativeAlertDialog::Password, QStringLiteral("old secret"));
    // A key of the test's own type must pass through the queue unchanged, not just the plain
    // numbers used in the other tests.
    asked.setKey(QVariant::fromValue(QmQuestionKey{4, QStringLiteral("/a/b")}));
    manager->showAlert(asked);
    QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
    ASSERT_NE(window, nullptr);
    auto* user = window->findChild<QLineEdit*>(QStringLiteral("upperTextField"));
    auto* password = window->findChild<QLineEdit*>(QStringLiteral("lowerTextField"));
    ASSERT_TRUE(user && password);
    EXPECT_EQ(user->text(), QStringLiteral("alice"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Moves the cursor to the end without selecting anything, so the typed 2 is appended and alice
    // becomes alice2.
    user->end(false);
    QTest::keyClicks(user, QStringLiteral("2"));
    // The preset password is removed first, so the answer must hold the new text alone.
    password->clear();
    QTest::keyClicks(password, QStringLiteral("new secret"));
    ASSERT_TRUE(qmClickAnswer(window, -2));
    ASSERT_TRUE(qmWaitFor([&] { return receiver.alerts().size() == 1; }));
    const CAlertResponse answer = receiver.alerts().first();
    EXPECT_EQ(answer.style, int(CNativeAlertDialog::UserNamePasswordInput));
    EXPECT_EQ(answer.textFields.value(CNativeAlertDialog::UserName), QStringLiteral("alice2"));
    EXPECT_EQ(answer.textFields.value(CNativeAlertDialog::Password), QStringLiteral("new secret"));
    // Checked first, because reading a value of the wrong type would give a default key and hide
    // the real cause.
    ASSERT_TRUE(answer.key().canConvert<QmQuestionKey>());
    EXPECT_EQ(answer.key().value<QmQuestionKey>().row, 4);
    EXPECT_EQ(answer.key().value<QmQuestionKey>().path, QStringLiteral("/a/b"));
}

TEST_F(AlertManagerTest, ClosedWindowAnswersRejectedWithTheRequestsTexts)
{
    QmAnswerReceiver receiver;
    CAlertRequest asked = request(QStringLiteral("password"), D::Ok | D::Cancel, &receiver);
    asked.style = CNativeAlertDialog::PasswordInput;
    asked.textFields.insert(CNativeAlertDialog::Password, QStringLiteral("preset"));
    manager->showAlert(asked);
    QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
    ASSERT_NE(window, nullptr);
    auto* password = window->findChild<QLineEdit*>(QStringLiteral("lowerTextField"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(), QStringLiteral("preset"));
    // The field now reads "preset typed". The answer below must still hold "preset", because text
    // typed into a window that is then closed is dropped.
    password->end(false);
    QTest::keyClicks(password, QStringLiteral(" typed"));
    // Escape closes the window as its close button does.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(qmWaitFor([&] { return receiver.alerts().size() == 1; }));
    const CAlertResponse answer = receiver.alerts().first();
    EXPECT_EQ(answer.result, int(D::Rejected));
    // 0 stands for no button: the window was closed without a click on one.
    EXPECT_EQ(answer.button(), 0);
    EXPECT_EQ(answer.textFields.value(CNativeAlertDialog::Password), QStringLiteral("preset"));

    manager->showAlert(request(QStringLiteral("closed"), D::Ok, &receiver));
    window = qmWaitForQuestion(QStringLiteral("alertDialog"));
    ASSERT_NE(window, nullptr);
    // This question offers Ok alone, yet closing its window still counts as rejected and not as
    // accepted.
    window->close();
    ASSERT_TRUE(qmWaitFor([&] { return receiver.alerts().size() == 2; }));
    EXPECT_EQ(receiver.alerts().at(1).result, int(D::Rejected));
}

TEST_F(AlertManagerTest, QuestionThatCannotBeShownAnswersRejectedAndTheQueueGoesOn)
{
    QmAnswerReceiver receiver;
    // Without a host no window can be opened, so the manager has to answer by itself.
    INativeDialogHost::setHook(nullptr);
    // Two questions are needed to see that the first failure does not hold up the one behind it.
    for (int index = 0; index < 2; ++index) {
        CAlertRequest asked = request(QStringLiteral("unshown %1").arg(index), D::Ok, &receiver);
        asked.setKey(index);
        manager->showAlert(asked);
    }
    ASSERT_TRUE(qmWaitFor([&] { return receiver.alerts().size() == 2; }));
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(receiver.alerts().at(index).result, int(D::Rejected));
        EXPECT_EQ(receiver.alerts().at(index).button(), 0);
        // The key comes back even though nothing was shown, so the asker can still tell which
        // question failed.
        EXPECT_EQ(receiver.alerts().at(index).key().toInt(), index);
    }
    // With the host back, the next question is on screen again.
    INativeDialogHost::setHook(CNativeDialogHost::instance());
    manager->showAlert(request(QStringLiteral("shown"), D::Ok, &receiver));
    QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(qmClickAnswer(window, -2));
    ASSERT_TRUE(qmWaitFor([&] { return receiver.alerts().size() == 3; }));
    // The third answer comes from a real click, which shows that the two failures left the queue
    // in working order.
    EXPECT_EQ(receiver.alerts().at(2).result, int(D::Accepted));
}

TEST_F(AlertManagerTest, PeerTextIsShownAsPlainText)
{
    manager->showAlert(request(QStringLiteral("<img src=x>"), D::Ok));
    QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<QLabel*>(QStringLiteral("alertText"));
    ASSERT_NE(label, nullptr);
    // Left to itself, a QLabel guesses the format and would treat a text with tags as rich text.
    // Plain text makes it show the characters as they are.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Answered so that the question does not stay in the shared queue.
    EXPECT_TRUE(qmClickAnswer(window, -2));
}

} // namespace

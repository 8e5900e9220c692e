// The choice queue with the real panels: answers by id, cancelling, custom
// answers, several askers.
#include <thread>

#include <QLabel>
#include <gtest/gtest.h>

#include "QuestionTestUtil.h"
#include "QmLogCapture.h"
#include "models/CNativeChoice.h"
#include "models/CNativeChoiceManager.h"

namespace {

using D = CNativeButtonDialog;

class ChoiceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CNativeDialogHost::registerHook();
        manager = CNativeChoiceManager::instance();
    }
    void TearDown() override
    {
        INativeDialogHost::setHook(CNativeDialogHost::instance());
        // An answered question leaves once its answer was handled; one
        // still on screen is closed.
        while (qmWaitFor([&] {
            return manager->pendingCount() == 0 || !qmShownQuestions(QStringLiteral("choicePanel")).isEmpty();
        }) && manager->pendingCount() > 0) {
            for (QDialog* window : qmShownQuestions(QStringLiteral("choicePanel")))
                window->close();
            QCoreApplication::processEvents();
        }
    }

    static CChoiceRequest request(const QString& title, QObject* receiver)
    {
        CChoiceRequest made;
        made.setTitle(title);
        made.setReceiver(receiver);
        made.setMember(SLOT(onChoiceAnswered(CChoiceResponse)));
        return made;
    }

    CNativeChoiceManager* manager = nullptr;
};

TEST_F(ChoiceManagerTest, AnswersCarryTheChosenIdAndResult)
{
    struct Row
    {
        int clickedId; // 0: cancelled
        int result;
        int buttonID;
    };
    const Row rows[] = {
        {D::Save, D::Accepted, D::Save},
        {D::Cancel, D::Rejected, D::Cancel},
        {0, D::Rejected, -1},
        {7, D::FinishedNonDestructive, 7},
        {8, D::FinishedDestructive, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.clickedId);
        QmAnswerReceiver receiver;
        CChoiceRequest asked = request(QStringLiteral("save?"), &receiver);
        asked.addStandardButton(D::Save, D::Save);
        asked.addStandardButton(D::Cancel, D::Cancel);
        asked.addCustomButton(QStringLiteral("Keep both"), D::DefaultRole, 7);
        asked.addCustomButton(QStringLiteral("Delete on the server"), D::DestructiveRole, 8);
        asked.setKey(QStringLiteral("/Spaces/a.txt"));
        manager->showChoice(asked);
        QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
        ASSERT_NE(window, nullptr);
        if (row.clickedId)
            ASSERT_TRUE(qmClickAnswer(window, row.clickedId));
        else
            QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(qmWaitFor([&] { return receiver.choices().size() == 1; }));
        EXPECT_EQ(receiver.choices().first().result, row.result);
        EXPECT_EQ(receiver.choices().first().buttonID(), row.buttonID);
        EXPECT_EQ(receiver.choices().first().key().toString(), QStringLiteral("/Spaces/a.txt"));
    }
}

TEST_F(ChoiceManagerTest, PanelListsTheAnswersTopDownWithCancelLast)
{
    QmAnswerReceiver receiver;
    CChoiceRequest asked = request(QStringLiteral("which server?"), &receiver);
    asked.addStandardButton(D::Cancel, -1);
    asked.addCustomButton(QStringLiteral("first"), D::DefaultRole, 1);
    asked.addCustomButton(QStringLiteral("second"), D::DefaultRole, 2);
    // An entry of no known type is left out.
    asked.setButtons(asked.buttons() << QVariant(42));
    const QmLogCapture log;
    manager->showChoice(asked);
    QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
    ASSERT_NE(window, nullptr);
    QStringList texts;
    QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    for (QPushButton* button : buttons)
        texts << button->text();
    EXPECT_EQ(texts, (QStringList{"first", "second", "Cancel"}));
    EXPECT_TRUE(log.contains(QStringLiteral("added")));
    // Cancel, added first with id -1, got the first automatic id.
    ASSERT_TRUE(qmClickAnswer(window, -2));
    ASSERT_TRUE(qmWaitFor([&] { return receiver.choices().size() == 1; }));
    EXPECT_EQ(receiver.choices().first().buttonID(), -2);
    EXPECT_EQ(receiver.choices().first().result, int(D::Rejected));
}

TEST_F(ChoiceManagerTest, EmptyChoiceCanOnlyBeCancelled)
{
    QmAnswerReceiver receiver;
    manager->showChoice(request(QStringLiteral("nothing to choose"), &receiver));
    QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("choiceTitle"))->text(), QStringLiteral("nothing to choose"));
    window->close();
    ASSERT_TRUE(qmWaitFor([&] { return receiver.choices().size() == 1; }));
    EXPECT_EQ(receiver.choices().first().buttonID(), -1);
}

TEST_F(ChoiceManagerTest, TwoThreadsQuestionsEachReachTheirReceiverOnce)
{
    QmAnswerReceiver receivers[2];
    std::vector<std::thread> askers;
    for (int index = 0; index < 2; ++index)
        askers.emplace_back([&, index] {
            while (manager->pendingCount() != index)
                QThread::msleep(1);
            CChoiceRequest asked = request(QStringLiteral("question %1").arg(index), &receivers[index]);
            asked.addCustomButton(QStringLiteral("yes"), D::AcceptRole, 10 + index);
            manager->showChoice(asked);
        });
    for (std::thread& asker : askers)
        asker.join();
    for (int index = 0; index < 2; ++index) {
        QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("choiceTitle"))->text(),
                  QStringLiteral("question %1").arg(index));
        ASSERT_TRUE(qmClickAnswer(window, 10 + index));
        ASSERT_TRUE(qmWaitFor([&] { return receivers[index].choices().size() == 1; }));
    }
    QTest::qWait(50);
    for (int index = 0; index < 2; ++index) {
        ASSERT_EQ(receivers[index].choices().size(), 1);
        EXPECT_EQ(receivers[index].choices().first().buttonID(), 10 + index);
    }
}

TEST_F(ChoiceManagerTest, ChoiceThatCannotBeShownIsCancelledAndTheQueueGoesOn)
{
    QmAnswerReceiver receiver;
    INativeDialogHost::setHook(nullptr);
    for (int index = 0; index < 2; ++index) {
        CChoiceRequest asked = request(QStringLiteral("unshown"), &receiver);
        asked.addStandardButton(D::Ok, 1);
        manager->showChoice(asked);
    }
    ASSERT_TRUE(qmWaitFor([&] { return receiver.choices().size() == 2; }));
    for (const CChoiceResponse& answer : receiver.choices()) {
        EXPECT_EQ(answer.result, int(D::Rejected));
        EXPECT_EQ(answer.buttonID(), -1);
    }
}

TEST_F(ChoiceManagerTest, GoneReceiverGetsNothing)
{
    auto* receiver = new QmAnswerReceiver;
    QList<CChoiceResponse> signalled;
    const auto connection = QObject::connect(manager, &CNativeChoiceManager::choiceDone,
                                             [&](const CChoiceResponse& response) { signalled << response; });
    CChoiceRequest asked = request(QStringLiteral("gone"), receiver);
    asked.addStandardButton(D::Ok, 1);
    manager->showChoice(asked);
    QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
    ASSERT_NE(window, nullptr);
    delete receiver;
    ASSERT_TRUE(qmClickAnswer(window, 1));
    ASSERT_TRUE(qmWaitFor([&] { return signalled.size() == 1; }));
    EXPECT_EQ(signalled.first().buttonID(), 1);
    QObject::disconnect(connection);
}

} // namespace

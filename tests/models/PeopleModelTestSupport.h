#pragma once

// The people and server models against the program's database, Spaces loaded
// with their members, the registration client talking to the registration
// test server, and the real question windows, answered by clicking.

#include <QAbstractItemModelTester>
#include <QLabel>

#include "../RegServerCom/InvitationTestSupport.h"
#include "ListModelTestUtil.h"
#include "QuestionTestUtil.h"
#include "core/CSpaceLocker.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"

// The client runs with a finished login: the fetchers take requests.
class PeopleAppState : public InvitationAppState
{
public:
    bool isLoginFinished() const override { return true; }
};

class PeopleModelTest : public InvitationTest
{
protected:
    void SetUp() override
    {
        InvitationTest::SetUp();
        IAppStateHook::setHook(&m_PeopleState);
        CNativeDialogHost::registerHook();
        // The program's own registration client talks to the test server as alice.
        ASSERT_TRUE(regServer()->setRegServerListFromServer(
            m_Server->listGroup(), QStringLiteral("RegOne"), QStringLiteral("test")));
        regServer()->modify([](CLoginSharedData& d) {
            d.m_RegServerName = QStringLiteral("RegOne");
            d.m_UserName = QStringLiteral("alice");
            d.m_DeviceID = kDevice;
            d.m_MD5PassWd = QStringLiteral("md5hash");
            d.m_ShadowKey = QStringLiteral("shadow");
        });
    }

    void TearDown() override
    {
        closeQuestions();
        regServer()->modify([](CLoginSharedData& d) {
            d.m_RegServerName.clear();
            d.m_UserName.clear();
            d.m_DeviceID = 0;
            d.m_MD5PassWd.clear();
            d.m_ShadowKey.clear();
        });
        InvitationTest::TearDown();
    }

    // Closes what is still on screen, so that the next case starts with none.
    static void closeQuestions()
    {
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
            const QList<QDialog*> shown
                = qmShownQuestions(QStringLiteral("alertDialog")) + qmShownQuestions(QStringLiteral("choicePanel"));
            if (shown.isEmpty() && CNativeAlertManager::instance()->pendingCount() == 0
                && CNativeChoiceManager::instance()->pendingCount() == 0)
                return;
            for (QDialog* window : shown)
                window->close();
            QTest::qWait(20);
        }
    }

    // Waits for the next full answer of the model to its request.
    static bool refreshed(CDataListModel& model, const QVariant& key = QVariant())
    {
        QSignalSpy fetched(&model, &CDataListModel::dataFetched);
        if (key.isValid())
            model.refresh(key);
        else
            model.refresh();
        return qmWaitFor([&] { return !fetched.isEmpty(); });
    }

    // The texts of a question window: its labels and its buttons' ids in order.
    static QStringList labels(QDialog* window)
    {
        QStringList texts;
        if (window)
            texts << window->windowTitle();
        if (window)
            for (QLabel* label : window->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
        return texts;
    }
    static QList<int> buttonIDs(QDialog* window)
    {
        QList<int> ids;
        if (window)
            for (QPushButton* button : window->findChildren<QPushButton*>())
                if (button->objectName().startsWith(QLatin1String("button_")) && button->isVisible())
                    ids << button->objectName().mid(7).toInt();
        return ids;
    }
    static QDialog* waitForChoice() { return qmWaitForQuestion(QStringLiteral("choicePanel")); }
    static QDialog* waitForAlert() { return qmWaitForQuestion(QStringLiteral("alertDialog")); }
    // Clicks the answer and waits until the window has gone.
    static bool answer(QDialog* window, int id)
    {
        if (!qmClickAnswer(window, id))
            return false;
        return qmWaitFor([window] { return !window->isVisible(); });
    }
    // Clicks the alert's button with that text (case and accelerators aside)
    // and waits until the window has gone.
    static bool answerAlert(QDialog* window, const QString& buttonText)
    {
        if (!window)
            return false;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisible()
                && button->text().remove(QLatin1Char('&')).compare(buttonText, Qt::CaseInsensitive) == 0) {
                QTest::mouseClick(button, Qt::LeftButton);
                return qmWaitFor([window] { return !window->isVisible(); });
            }
        return false;
    }
    // Types into the alert's password field, then clicks the button.
    static bool answerWithPassword(QDialog* window, const QString& password, const QString& buttonText)
    {
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            if (field->isVisible() && field->echoMode() == QLineEdit::Password)
                field->setText(password);
        return answerAlert(window, buttonText);
    }

    PeopleAppState m_PeopleState;

    static QVariant valueOf(const CDataListModel& model, int row, int role)
    {
        return model.getModelData(row).value(role);
    }
    // The row whose role holds the value; -1 when none does.
    static int rowWhere(const CDataListModel& model, int role, const QVariant& value)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.getModelData(row).value(role) == value)
                return row;
        return -1;
    }
};

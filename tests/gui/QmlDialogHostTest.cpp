// The question queues with the program's own question host: an alert comes
// up as the alert window of the main QML and a choice as the panel over the
// main window, one at a time whatever thread asked, and each answer reaches
// its receiver once.
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "../models/QuestionTestUtil.h"
#include "AlertTestUtil.h"
#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CQmlDialogHost.h"
#include "gui/CSingleQmlApplicationEngine.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeChoice.h"
#include "models/CNativeChoiceManager.h"

namespace {

using D = CNativeButtonDialog;

// The main QML in the program's one engine, where the question host looks
// for the window to put its questions on; loaded once for the cases.
class QmlDialogHostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QUICK_BACKEND", "software");
        CSingleQmlApplicationEngine* engine = CSingleQmlApplicationEngine::instance();
        CGuiContext::setUpEngine(engine, qmTestRendererFlags());
        s_Context = new CGuiContext;
        s_Context->setUp(engine, nullptr);
        engine->load(QUrl(QStringLiteral("qrc:/qml/quillmere_qml/main.qml")));
        if (!engine->rootObjects().isEmpty())
            s_Window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        if (s_Window) {
            s_Window->resize(1100, 700);
            s_Window->show();
        }
    }
    static void TearDownTestSuite()
    {
        CSingleQmlApplicationEngine::destroyInstance();
        s_Window = nullptr;
        delete s_Context;
        s_Context = nullptr;
        qmFinishSceneGraphReleases();
    }

    void SetUp() override
    {
        ASSERT_NE(s_Window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s_Window));
        m_Window = s_Window;
        // A question an earlier suite's screen asked late (e.g. on losing the
        // keyboard as its window went) still holds the queue: answer it first.
        qmCloseAlerts();
        m_HostBefore = INativeDialogHost::hook();
        CQmlDialogHost::registerHook();
        alerts = CNativeAlertManager::instance();
        choices = CNativeChoiceManager::instance();
    }
    void TearDown() override
    {
        // What is still asked or shown is answered, so the next test starts clean.
        while (qmWaitFor([&] { return pending() == 0 || shownAlert() || shownChoice(); }) && pending() > 0) {
            if (QQuickWindow* alert = shownAlert())
                alert->close();
            if (QQuickItem* choice = shownChoice())
                QMetaObject::invokeMethod(choice, "canceled");
            QCoreApplication::processEvents();
        }
        INativeDialogHost::setHook(m_HostBefore == &INativeDialogHost::unregistered() ? nullptr : m_HostBefore);
    }

    int pending() const { return alerts->pendingCount() + choices->pendingCount(); }

    // The alert window on screen, or null.
    static QQuickWindow* shownAlert()
    {
        QQuickWindow* shown = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window))
                if (quick->objectName() == QLatin1String("alertDialog") && quick->isVisible()) {
                    if (shown)
                        return nullptr; // more than one: none counts
                    shown = quick;
                }
        return shown;
    }
    QQuickItem* shownChoice() const
    {
        QQuickItem* panel = QmLoadedShell::findItem(m_Window->contentItem(), QStringLiteral("choicePanel"));
        return panel && panel->property("shown").toBool() ? panel : nullptr;
    }
    static QQuickWindow* waitForAlert()
    {
        QQuickWindow* alert = nullptr;
        qmWaitFor([&] { return (alert = shownAlert()) != nullptr; });
        return alert && QTest::qWaitForWindowExposed(alert) ? alert : nullptr;
    }
    QQuickItem* waitForChoice() const
    {
        QQuickItem* panel = nullptr;
        qmWaitFor([&] { return (panel = shownChoice()) != nullptr; });
        return panel;
    }

    // The innermost visible item of the window at that point of the scene.
    static QQuickItem* itemAt(QQuickWindow* window, const QPointF& scenePoint)
    {
        QQuickItem* item = window->contentItem();
        for (;;) {
            const QPointF local = item->mapFromScene(scenePoint);
            QQuickItem* child = item->childAt(local.x(), local.y());
            if (!child)
                return item;
            item = child;
        }
    }

    // A mouse click on the button of that id in the window or the panel,
    // once the button stands where the click lands: a panel still laid out
    // or moving in would take the click on another of its buttons.
    static bool clickButton(QQuickWindow* window, QQuickItem* within, int id)
    {
        QQuickItem* button = nullptr;
        const QString name = QStringLiteral("button_%1").arg(id);
        QPoint centre;
        QPoint before(-1, -1);
        const bool ready = qmWaitFor([&] {
            button = QmLoadedShell::findItem(within, name);
            if (!button || !button->isVisible() || button->width() <= 0)
                return false;
            centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
            const bool still = centre == before;
            before = centre;
            QQuickItem* hit = itemAt(window, centre);
            return still && hit && (hit == button || button->isAncestorOf(hit));
        });
        if (!ready)
            return false;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
        return true;
    }

    CNativeAlertManager* alerts = nullptr;
    CNativeChoiceManager* choices = nullptr;
    QQuickWindow* m_Window = nullptr;

private:
    static CGuiContext* s_Context;
    static QQuickWindow* s_Window;
    INativeDialogHost* m_HostBefore = nullptr;
};

CGuiContext* QmlDialogHostTest::s_Context = nullptr;
QQuickWindow* QmlDialogHostTest::s_Window = nullptr;

// Three threads ask; the alerts come up one after the other in the order
// asked, each answered by a click, each answer with its key delivered once to
// its slot, and the first one's callback called once beside its slot. A
// receiver gone while its alert is shown gets nothing, and the queue goes on.
TEST_F(QmlDialogHostTest, AlertsOfThreeThreadsComeOneAtATimeAndEachAnswerOnce)
{
    QmAnswerReceiver receivers[3];
    auto* gone = new QmAnswerReceiver;
    int callbacks = 0;
    {
        std::vector<std::thread> askers;
        for (int index = 0; index < 3; ++index)
            askers.emplace_back([&, index] {
                while (alerts->pendingCount() != index)
                    QThread::msleep(1);
                CAlertRequest asked = qmAlertRequest(QStringLiteral("question %1").arg(index), D::Ok | D::Cancel,
                                                   &receivers[index]);
                asked.setKey(index);
                if (index == 0)
                    asked.setCallback([&](const CAlertResponse& answer) {
                        EXPECT_EQ(QThread::currentThread(), qApp->thread());
                        EXPECT_EQ(answer.key().toInt(), 0);
                        ++callbacks;
                    });
                alerts->showAlert(asked);
            });
        for (std::thread& asker : askers)
            asker.join();
    }
    alerts->showAlert(qmAlertRequest(QStringLiteral("receiver gone"), D::Ok, gone));
    alerts->showAlert(qmAlertRequest(QStringLiteral("after it"), D::Ok, &receivers[0]));

    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        QQuickWindow* alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), QStringLiteral("question %1").arg(index));
        // The Ok button: the accepting one, the first standard id.
        ASSERT_TRUE(clickButton(alert, alert->contentItem(), -2));
        ASSERT_TRUE(qmWaitFor([&] { return receivers[index].alerts().size() == 1; }));
    }
    QQuickWindow* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("receiver gone"));
    delete gone;
    ASSERT_TRUE(clickButton(alert, alert->contentItem(), -2));
    alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("after it"));
    ASSERT_TRUE(clickButton(alert, alert->contentItem(), -2));
    ASSERT_TRUE(qmWaitFor([&] { return receivers[0].alerts().size() == 2 && alerts->pendingCount() == 0; }));

    QTest::qWait(50);
    EXPECT_EQ(callbacks, 1);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(receivers[index].alerts().size(), index == 0 ? 2 : 1);
        const CAlertResponse answer = receivers[index].alerts().first();
        EXPECT_EQ(answer.key().toInt(), index);
        EXPECT_EQ(answer.result, int(D::Accepted));
        EXPECT_EQ(answer.button(), int(D::Ok));
    }
}

// Closing the alert window answers Rejected without a button and with the
// texts the request brought, not what was typed; a click takes the typed ones.
TEST_F(QmlDialogHostTest, AClosedAlertWindowAnswersRejectedWithTheRequestsTexts)
{
    QmAnswerReceiver receiver;
    const struct
    {
        const char* name;
        bool closed;
        int result;
        int button;
        const char* password;
    } rows[] = {
        {"closed", true, D::Rejected, 0, "preset"},
        {"confirmed", false, D::Accepted, D::Ok, "preset typed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CAlertRequest asked = qmAlertRequest(QStringLiteral("password"), D::Ok | D::Cancel, &receiver);
        asked.style = CNativeAlertDialog::PasswordInput;
        asked.textFields.insert(CNativeAlertDialog::Password, QStringLiteral("preset"));
        const int before = receiver.alerts().size();
        alerts->showAlert(asked);
        QQuickWindow* alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        QQuickItem* field = QmLoadedShell::findItem(alert->contentItem(), QStringLiteral("lowerTextField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("preset"));
        field->setProperty("text", QStringLiteral("preset typed"));
        if (row.closed)
            alert->close();
        else
            ASSERT_TRUE(clickButton(alert, alert->contentItem(), -2));
        ASSERT_TRUE(qmWaitFor([&] { return receiver.alerts().size() == before + 1; }));
        const CAlertResponse answer = receiver.alerts().last();
        EXPECT_EQ(answer.result, row.result);
        EXPECT_EQ(answer.button(), row.button);
        EXPECT_EQ(answer.textFields.value(CNativeAlertDialog::Password), QLatin1String(row.password));
        ASSERT_TRUE(qmWaitFor([&] { return shownAlert() == nullptr; }));
    }
}

// Three threads' choices come up as the panel over the main window one after
// the other; each click reaches its own receiver once with its id and key,
// and a click on the backdrop cancels (-1, Rejected).
TEST_F(QmlDialogHostTest, ChoicesOfThreeThreadsComeAsThePanelOneAfterTheOther)
{
    QmAnswerReceiver receivers[3];
    {
        std::vector<std::thread> askers;
        for (int index = 0; index < 3; ++index)
            askers.emplace_back([&, index] {
                while (choices->pendingCount() != index)
                    QThread::msleep(1);
                CChoiceRequest asked;
                asked.setTitle(QStringLiteral("question %1").arg(index));
                asked.setReceiver(&receivers[index]);
                asked.setMember(SLOT(onChoiceAnswered(CChoiceResponse)));
                asked.addCustomButton(QStringLiteral("yes"), D::AcceptRole, 10 + index);
                asked.addStandardButton(D::Cancel, D::Cancel);
                asked.setKey(QStringLiteral("/Spaces/%1.txt").arg(index));
                choices->showChoice(asked);
            });
        for (std::thread& asker : askers)
            asker.join();
    }
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        QQuickItem* panel = waitForChoice();
        ASSERT_NE(panel, nullptr);
        QQuickItem* title = QmLoadedShell::findItem(panel, QStringLiteral("choiceTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->property("text").toString(), QStringLiteral("question %1").arg(index));
        if (index < 2) {
            ASSERT_TRUE(clickButton(m_Window, panel, 10 + index));
        } else {
            QQuickItem* backdrop = QmLoadedShell::findItem(panel, QStringLiteral("choiceBackdrop"));
            ASSERT_NE(backdrop, nullptr);
            QTest::mouseClick(m_Window, Qt::LeftButton, Qt::NoModifier, backdrop->mapToScene(QPointF(5, 5)).toPoint());
        }
        ASSERT_TRUE(qmWaitFor([&] { return receivers[index].choices().size() == 1; }));
    }
    ASSERT_TRUE(qmWaitFor([&] { return choices->pendingCount() == 0 && shownChoice() == nullptr; }));
    QTest::qWait(50);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(receivers[index].choices().size(), 1);
        const CChoiceResponse answer = receivers[index].choices().first();
        EXPECT_EQ(answer.key().toString(), QStringLiteral("/Spaces/%1.txt").arg(index));
        EXPECT_EQ(answer.buttonID(), index < 2 ? 10 + index : -1);
        EXPECT_EQ(answer.result, index < 2 ? int(D::Accepted) : int(D::Rejected));
    }
}

} // namespace

#pragma once

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

#include "QmTestUtil.h"
#include "gui/CNativeDialogHost.h"
#include "models/CAlertRequest.h"
#include "models/CChoiceRequest.h"

// The question windows on screen with that object name ("alertDialog",
// "choicePanel").
inline QList<QDialog*> qmShownQuestions(const QString& name)
{
    QList<QDialog*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                shown << dialog;
    return shown;
}

// Waits until exactly one question window of that name is on screen.
inline QDialog* qmWaitForQuestion(const QString& name)
{
    QDialog* found = nullptr;
    qmWaitFor([&] {
        const QList<QDialog*> shown = qmShownQuestions(name);
        found = shown.size() == 1 ? shown.first() : nullptr;
        return found != nullptr;
    });
    return found;
}

// Clicks the window's button for the answer id with the mouse.
inline bool qmClickAnswer(QDialog* window, int id)
{
    auto* button = window ? window->findChild<QPushButton*>(QStringLiteral("button_%1").arg(id)) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// The ids of the window's answers, ascending.
inline QList<int> qmAnswerIds(QDialog* window)
{
    QList<int> ids;
    if (!window)
        return ids;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        const QString name = button->objectName();
        if (name.startsWith(QLatin1String("button_")))
            ids << name.mid(7).toInt();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The title a question window shows (a choice's title label, else the window's).
inline QString qmQuestionTitle(QDialog* window)
{
    if (!window)
        return QString();
    if (auto* label = window->findChild<QLabel*>(QStringLiteral("choiceTitle")))
        return label->text();
    return window->windowTitle();
}

// The text of an alert window.
inline QString qmAlertText(QDialog* window)
{
    auto* label = window ? window->findChild<QLabel*>(QStringLiteral("alertText")) : nullptr;
    return label ? label->text() : QString();
}

// An alert with these standard buttons whose text repeats the title with
// markup that must stay plain; its answer goes to the receiver's
// onAlertAnswered slot when a receiver is given.
inline CAlertRequest qmAlertRequest(const QString& title, int buttons, QObject* receiver = nullptr)
{
    CAlertRequest made;
    made.setTitle(title);
    made.setText(title + QStringLiteral(" <b>as plain text</b>"));
    made.standardButtons = buttons;
    if (receiver) {
        made.setReceiver(receiver);
        made.setMember(SLOT(onAlertAnswered(CAlertResponse)));
    }
    return made;
}

// A receiver of answers, living in a thread of its own or the test's.
class QmAnswerReceiver : public QObject
{
    Q_OBJECT

public:
    QList<CAlertResponse> alerts() const
    {
        QMutexLocker lock(&m_Mutex);
        return m_Alerts;
    }
    QList<CChoiceResponse> choices() const
    {
        QMutexLocker lock(&m_Mutex);
        return m_Choices;
    }
    QList<QThread*> threads() const
    {
        QMutexLocker lock(&m_Mutex);
        return m_Threads;
    }

public slots:
    void onAlertAnswered(CAlertResponse response)
    {
        QMutexLocker lock(&m_Mutex);
        m_Alerts << response;
        m_Threads << QThread::currentThread();
    }
    void onChoiceAnswered(CChoiceResponse response)
    {
        QMutexLocker lock(&m_Mutex);
        m_Choices << response;
        m_Threads << QThread::currentThread();
    }

private:
    mutable QMutex m_Mutex;
    QList<CAlertResponse> m_Alerts;
    QList<CChoiceResponse> m_Choices;
    QList<QThread*> m_Threads;
};

// A key type that only the requester knows.
struct QmQuestionKey
{
    int row = 0;
    QString path;
};
Q_DECLARE_METATYPE(QmQuestionKey)

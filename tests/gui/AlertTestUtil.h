#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "QmTestUtil.h"
#include "gui/CNativeDialogHost.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"

// An alert window as the user sees it: its title, its text, and the buttons
// to answer it with the mouse.
struct QmShownAlert
{
    QDialog* window = nullptr;
    QString title;
    QString text;

    explicit operator bool() const { return window != nullptr; }
    // Clicks the button of a standard answer (CNativeButtonDialog::Ok ...),
    // or, for a choice, the answer with that id.
    bool answer(int standardButtonOrId) const
    {
        if (!window)
            return false;
        const QString text = CNativeButtonDialog::standardButtonText(standardButtonOrId);
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if ((!text.isEmpty() && button->text() == text)
                || button->objectName() == QStringLiteral("button_%1").arg(standardButtonOrId)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        return false;
    }
    void fill(const char* fieldName, const QString& text) const
    {
        if (auto* field = window->findChild<QLineEdit*>(QLatin1String(fieldName)))
            field->setText(text);
    }
};

inline QList<QDialog*> qmShownAlertWindows(const char* name = "alertDialog")
{
    QList<QDialog*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                shown << dialog;
    return shown;
}

// Waits (up to the bound) for the alert on screen; an empty one when none
// came. A choice panel shows its title as its text.
inline QmShownAlert qmWaitForAlert(int timeoutMs = kQmWaitTimeoutMs, const char* name = "alertDialog")
{
    CNativeDialogHost::registerHook();
    QmShownAlert alert;
    qmWaitFor(
        [&] {
            const QList<QDialog*> shown = qmShownAlertWindows(name);
            alert.window = shown.size() == 1 ? shown.first() : nullptr;
            return alert.window != nullptr;
        },
        timeoutMs);
    if (alert.window) {
        alert.title = alert.window->windowTitle();
        for (const char* label : {"alertText", "choiceTitle"})
            if (auto* found = alert.window->findChild<QLabel*>(QLatin1String(label)))
                alert.text = found->text();
    }
    return alert;
}

// Waits for an alert that is not the one answered before.
inline QmShownAlert qmWaitForAnotherAlert(const QmShownAlert& answered)
{
    QmShownAlert next;
    qmWaitFor([&] {
        next = qmWaitForAlert(50);
        return next && (next.window != answered.window || next.text != answered.text);
    });
    return next;
}

inline QmShownAlert qmWaitForChoice(int timeoutMs = kQmWaitTimeoutMs)
{
    return qmWaitForAlert(timeoutMs, "choicePanel");
}

// Closes every alert and choice still waiting or shown, so the next test
// starts clean.
inline void qmCloseAlerts()
{
    CNativeAlertManager* alerts = CNativeAlertManager::instance();
    CNativeChoiceManager* choices = CNativeChoiceManager::instance();
    auto pending = [&] { return alerts->pendingCount() + choices->pendingCount(); };
    auto shown = [] { return qmShownAlertWindows() + qmShownAlertWindows("choicePanel"); };
    while (qmWaitFor([&] { return pending() == 0 || !shown().isEmpty(); }) && pending() > 0) {
        for (QDialog* window : shown())
            window->close();
        QCoreApplication::processEvents();
    }
}

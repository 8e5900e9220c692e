#pragma once

#include <functional>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include "models/INativeDialogHost.h"

class QQmlContext;
class QQmlEngine;
class QQuickWindow;

// Puts the question controls on screen in QML: the alert as a small modal
// window ("qrc:/qml/Controls/AlertDialog.qml") beside the main window, the
// choice as a panel over the main window ("qrc:/qml/Controls/Choice.qml").
// Each showing is a fresh QML object made in the context of the control (when
// it was declared in QML) or of the main window's theme. While there is no
// main window with its theme (early in the start), the plain windows of
// CNativeDialogHost stand in. GUI thread only.
class CQmlDialogHost : public QObject, public INativeDialogHost
{
    Q_OBJECT

public:
    // Makes the host on the GUI thread and registers it.
    static void registerHook();
    static CQmlDialogHost* instance();

    bool showAlert(CNativeAlertDialog* dialog) override;
    bool showChoice(CNativeChoice* choice) override;
    void close(CNativeButtonDialog* dialog) override;

    // The QML object of a shown control, or null.
    QObject* showing(CNativeButtonDialog* dialog) const;

    // The button model of a control: one map {btnText, btnID, btnRole} per
    // button in the layout's order.
    static QVariantList buttonModel(CNativeButtonDialog* dialog, int layout);

private slots:
    // From the shown QML objects (the sender names the showing).
    void onAlertButtonClicked(int id);
    void onAlertClosed();
    void onChoiceButtonClicked(int id);
    void onChoiceCanceled();

private:
    CQmlDialogHost() = default;
    CNativeButtonDialog* dialogOf(QObject* object) const;

    // Where a showing of the control is made.
    struct Place
    {
        QQmlEngine* engine = nullptr;
        QQuickWindow* window = nullptr;
        QQmlContext* context = nullptr;
    };
    static bool findPlace(CNativeButtonDialog* dialog, Place& place);
    // What differs between the alert and the choice.
    struct Question
    {
        QString url;
        // Set true to put the made object on screen.
        const char* shownProperty = nullptr;
        const char* shownAssertion = nullptr;
        std::function<bool(QQuickWindow*, QObject*)> setUp;
        std::function<bool()> showOnPlainWindow;
    };
    bool show(CNativeButtonDialog* dialog, const Question& question);
    // Makes the QML object of url in place; set-up runs between the start and
    // the end of its creation. Null when anything failed.
    QObject* create(const Place& place, const QString& url, const std::function<bool(QObject*)>& setUp);
    bool setUpAlert(CNativeAlertDialog* dialog, QQuickWindow* window, QObject* object);
    bool setUpChoice(CNativeChoice* choice, QQuickWindow* window, QObject* object);
    void readBackFields(CNativeAlertDialog* dialog, QObject* object) const;

    QHash<CNativeButtonDialog*, QPointer<QObject>> m_Showings;
    // The controls now shown by the plain windows instead.
    QHash<CNativeButtonDialog*, bool> m_OnPlainWindows;
};

#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QVariant>

class CScreenManager;

// Lets code on any thread find a QML object of the main window by its object
// name, read and write its properties, call its methods and switch the
// screen. On the GUI thread the work is done at once; from another thread it
// runs on the GUI thread while the caller waits. Once the event loop has
// ended or the program stops (the kernel state is no longer 0), calls from
// other threads fail at once and waiting ones are released, so that a quit
// never waits for a thread that waits for the GUI.
class CQmlManager : public QObject
{
    Q_OBJECT

public:
    // GUI thread, once the main window exists.
    static void init(QQuickWindow* rootLayout, CScreenManager* screenManager);
    // The event loop ended: from now on other threads are refused.
    static void close();

    static void showScreen(const QString& screenName);
    static QObject* getQmlView(const QString& objectName);
    static bool setQmlProperty(const QString& objectName, const QString& property, const QVariant& value);
    static QVariant getQmlProperty(const QString& objectName, const QString& property);
    // The argument counts as absent when it equals QVariant(0). From the GUI
    // thread the method runs later, so no value can be returned.
    static void invokeQmlMethod(const QString& objectName, const QString& method, QVariant* returnValue = nullptr,
                                const QVariant& argument = QVariant(0));

signals:
    void signalShowScreen(QString screenName);

private slots:
    void onShowScreen(const QString& screenName) { emit signalShowScreen(screenName); }

private:
    CQmlManager() = default;
    static CQmlManager* checkedInstance();
    // Runs the work on the GUI thread and waits for it; false when it was
    // refused or released by the quit.
    static bool runOnGuiThread(const std::function<void()>& work);
    static QObject* findView(const QString& objectName);

    QPointer<QQuickWindow> m_RootLayout;
};

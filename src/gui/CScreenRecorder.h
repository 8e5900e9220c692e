#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

class QWidget;

// For the screenshot run (QM_GUI_SCREENSHOT_DIR): after each change of the
// screen, once the window has drawn it, writes <screen>.png into the folder
// and logs the texts visible on it; so it does for a change of the GUI state
// (as "gui-state") and for the windows of alerts (as "alert").
class CScreenRecorder : public QObject
{
    Q_OBJECT

public:
    CScreenRecorder(QQuickWindow* window, const QString& folder, QObject* parent = nullptr);

    // The texts of the visible text items below the item, in tree order.
    static QStringList visibleTexts(QQuickItem* item);

    // Records a question window the same way, when the run records.
    static void recordWindow(QWidget* window, const QString& name);
    static void recordWindow(QQuickWindow* window, const QString& name);

public slots:
    void onScreenChanged();
    void onGuiStateChanged();

private slots:
    void onFrameSwapped();

private:
    QPointer<QQuickWindow> m_Window;
    QString m_Folder;
    QString m_Pending;
    // Whether the pending record is of the current screen (and is dropped
    // when the screen changed meanwhile).
    bool m_PendingIsScreen = true;
};

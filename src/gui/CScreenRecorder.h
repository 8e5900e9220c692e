#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

// For the screenshot run (QM_GUI_SCREENSHOT_DIR): after each change of the
// screen, once the window has drawn it, writes <screen>.png into the folder
// and logs the texts visible on it.
class CScreenRecorder : public QObject
{
    Q_OBJECT

public:
    CScreenRecorder(QQuickWindow* window, const QString& folder, QObject* parent = nullptr);

    // The texts of the visible text items below the item, in tree order.
    static QStringList visibleTexts(QQuickItem* item);

public slots:
    void onScreenChanged();

private slots:
    void onFrameSwapped();

private:
    QPointer<QQuickWindow> m_Window;
    QString m_Folder;
    QString m_Pending;
};

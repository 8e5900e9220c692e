#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVector>

class CScreenManager;
class QWidget;

// For the screenshot run (QM_GUI_SCREENSHOT_DIR): after each change of the
// screen, once the window has drawn it, writes <screen>.png into the folder
// and logs the texts visible on it; so it does for a change of the GUI state
// (as "gui-state"), for a page, panel or cover coming on top (under its
// objectName, once it has slid in; a page showing a part of itself in place
// names it in a string property "page", recorded as "<objectName>-<page>";
// a new "text" of the page, its message, records it again) and for the windows of alerts (as
// "alert"). Beside each picture of the main window, <name>.texts holds the
// centre of each visible text in window coordinates, the text and the object
// names of the named items it lies in ("x y<TAB>text<TAB>page/row/button"),
// so that the run can click a control by its text.
class CScreenRecorder : public QObject
{
    Q_OBJECT

public:
    // A visible text and its centre in window coordinates.
    struct SText
    {
        QString text;
        QPointF centre;
        // The object names of the named items around it, outermost first,
        // joined by "/".
        QString owners;
    };

    // Follows the screen manager's screens, GUI state and top item from now on
    // (the current screen is recorded first).
    CScreenRecorder(QQuickWindow* window, CScreenManager* screens, const QString& folder, QObject* parent = nullptr);

    // The texts of the visible text items below the item, in tree order.
    static QStringList visibleTexts(QQuickItem* item);

    // Records a question window the same way, when the run records.
    static void recordWindow(QWidget* window, const QString& name);
    static void recordWindow(QQuickWindow* window, const QString& name);
    // Logs the tray's state and tooltip when either changed, when the run
    // records.
    static void recordTray(const QString& state, const QString& toolTip);

public slots:
    void onScreenChanged();
    void onGuiStateChanged();
    void onTopItemChanged();

private slots:
    void onFrameSwapped();
    void onTopItemPageChanged();

private:
    enum class EKind { Screen, State, Item };
    struct SPending
    {
        QString name;
        EKind kind = EKind::Screen;
        QPointer<QQuickItem> item;
        // The text places at the last look.
        QStringList places;
    };

    void expect(SPending pending);
    void recordLater(SPending pending, int attemptsLeft);
    bool stillCurrent(const SPending& pending) const;
    void record(const QString& name, const QVector<SText>& texts);

    QPointer<QQuickWindow> m_Window;
    CScreenManager* m_Screens;
    QString m_Folder;
    QVector<SPending> m_Pending;
    QVector<QMetaObject::Connection> m_TopWatches;
};

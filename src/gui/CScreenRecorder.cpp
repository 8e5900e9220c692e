#include "CScreenRecorder.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QWidget>

#include "CGlobal.h"
#include "gui/CScreenManager.h"

namespace {

// How long a screen's animations get before it is recorded.
constexpr int kSettleMs = 300;

void collectTexts(QQuickItem* item, QStringList* texts)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // Text items and the kit's labels made of them; not text inputs.
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            texts->append(text);
    }
    for (QQuickItem* child : item->childItems())
        collectTexts(child, texts);
}

} // namespace

CScreenRecorder::CScreenRecorder(QQuickWindow* window, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_Window(window)
    , m_Folder(folder)
{
    QDir().mkpath(folder);
    connect(window, &QQuickWindow::frameSwapped, this, &CScreenRecorder::onFrameSwapped);
}

QStringList CScreenRecorder::visibleTexts(QQuickItem* item)
{
    QStringList texts;
    if (item)
        collectTexts(item, &texts);
    return texts;
}

void CScreenRecorder::onScreenChanged()
{
    m_Pending = CScreenManager::instance()->currentScreen();
    m_PendingIsScreen = true;
    if (m_Window)
        m_Window->update();
}

void CScreenRecorder::onGuiStateChanged()
{
    m_Pending = QStringLiteral("gui-state");
    m_PendingIsScreen = false;
    if (m_Window)
        m_Window->update();
}

// After the window's settling time: its picture and texts, logged as a
// screen's are.
template <typename Window, typename Grab, typename Texts>
static void recordLater(Window* window, const QString& name, Grab grab, Texts texts)
{
    const QString folder = qEnvironmentVariable("QM_GUI_SCREENSHOT_DIR");
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    const QPointer<Window> guard(window);
    QTimer::singleShot(kSettleMs, window, [guard, folder, name, grab, texts] {
        if (!guard)
            return;
        const bool saved = grab(guard.data()).save(QDir(folder).filePath(name + QStringLiteral(".png")));
        LOG_INFO << "screen recorded:" << name << saved << "texts:" << texts(guard.data()).join(QStringLiteral(" | "));
    });
}

void CScreenRecorder::recordWindow(QWidget* window, const QString& name)
{
    recordLater(
        window, name, [](QWidget* shown) { return shown->grab().toImage(); },
        [](QWidget* shown) {
            QStringList texts;
            for (const QLabel* label : shown->findChildren<QLabel*>())
                texts << label->text();
            for (const QAbstractButton* button : shown->findChildren<QAbstractButton*>())
                texts << button->text();
            return texts;
        });
}

void CScreenRecorder::recordWindow(QQuickWindow* window, const QString& name)
{
    recordLater(
        window, name, [](QQuickWindow* shown) { return shown->grabWindow(); },
        [](QQuickWindow* shown) { return visibleTexts(shown->contentItem()); });
}

void CScreenRecorder::onFrameSwapped()
{
    if (m_Pending.isEmpty() || !m_Window)
        return;
    const QString screen = m_Pending;
    const bool isScreen = m_PendingIsScreen;
    m_Pending.clear();
    QTimer::singleShot(kSettleMs, this, [this, screen, isScreen] {
        if (!m_Window || (isScreen && CScreenManager::instance()->currentScreen() != screen))
            return;
        const QString file = QDir(m_Folder).filePath(screen + QStringLiteral(".png"));
        const bool saved = m_Window->grabWindow().save(file);
        LOG_INFO << "screen recorded:" << screen << saved
                 << "texts:" << visibleTexts(m_Window->contentItem()).join(QStringLiteral(" | "));
    });
}

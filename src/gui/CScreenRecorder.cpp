#include "CScreenRecorder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

#include "CGlobal.h"
#include "gui/CScreenManager.h"

namespace {

// How long a screen's animations get before it is recorded.
constexpr int kSettleMs = 300;
// How often a screen still moving is looked at again, and how long apart.
constexpr int kAttempts = 10;
constexpr int kRetryMs = 100;

// The owners are the object names of the named items on the way down, so
// that a run tells a page's own button from a like one on a page below.
void collectTexts(QQuickItem* item, QVector<CScreenRecorder::SText>* texts, const QString& owners = QString())
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QString path = item->objectName().isEmpty() ? owners
                         : owners.isEmpty()           ? item->objectName()
                                                      : owners + QLatin1Char('/') + item->objectName();
    // Text items and the kit's labels made of them; not text inputs. A text
    // whose centre lies beyond the window's edge is not on the screen.
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QQuickWindow* window = item->window();
        const bool inside = !window || QRectF(0, 0, window->width(), window->height()).contains(centre);
        if (!text.isEmpty() && inside)
            texts->append({text, centre, path});
    }
    for (QQuickItem* child : item->childItems())
        collectTexts(child, texts, path);
}

// One line a text: its centre in window coordinates, the text on one line
// and its owners.
QStringList placeLines(const QVector<CScreenRecorder::SText>& texts)
{
    QStringList lines;
    for (const CScreenRecorder::SText& text : texts) {
        QString line = text.text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        lines.append(QStringLiteral("%1 %2\t%3\t%4")
                         .arg(qRound(text.centre.x()))
                         .arg(qRound(text.centre.y()))
                         .arg(line, text.owners));
    }
    return lines;
}

// The tray's last state and tooltip (on the GUI thread): the tray starts
// before the log does, so each record repeats it.
QString& trayState()
{
    static QString state;
    return state;
}

// The objectName of the focused item, or of its nearest named parent (a
// field's text input is part of a named control).
QString focusName(QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (!item->objectName().isEmpty())
            return item->objectName();
    return QString();
}

bool saveLines(const QString& file, const QStringList& lines)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines)
        out.write(line.toUtf8() + '\n');
    return out.commit();
}

// Whole or not at all: the run waits for the file to appear.
bool savePicture(const QImage& picture, const QString& file)
{
    const QString part = file + QStringLiteral(".part");
    return picture.save(part, "PNG") && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) == 0;
}

} // namespace

CScreenRecorder::CScreenRecorder(QQuickWindow* window, CScreenManager* screens, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_Window(window)
    , m_Screens(screens)
    , m_Folder(folder)
{
    QDir().mkpath(folder);
    connect(window, &QQuickWindow::frameSwapped, this, &CScreenRecorder::onFrameSwapped);
    connect(screens, &CScreenManager::currentScreenChanged, this, &CScreenRecorder::onScreenChanged);
    connect(screens, &CScreenManager::guiStateChanged, this, &CScreenRecorder::onGuiStateChanged);
    connect(screens, &CScreenManager::topQuickItemChanged, this, &CScreenRecorder::onTopItemChanged);
    onScreenChanged();
}

QStringList CScreenRecorder::visibleTexts(QQuickItem* item)
{
    QVector<SText> found;
    if (item)
        collectTexts(item, &found);
    QStringList texts;
    for (const SText& text : found)
        texts.append(text.text);
    return texts;
}

void CScreenRecorder::onScreenChanged()
{
    expect({m_Screens->currentScreen(), EKind::Screen, nullptr, {}});
}

void CScreenRecorder::onGuiStateChanged()
{
    expect({QStringLiteral("gui-state"), EKind::State, nullptr, {}});
}

void CScreenRecorder::onTopItemChanged()
{
    for (const QMetaObject::Connection& watch : qAsConst(m_TopWatches))
        QObject::disconnect(watch);
    m_TopWatches.clear();
    QQuickItem* top = m_Screens->topQuickItem();
    if (!top || top->objectName().isEmpty())
        return;
    // A part shown in place, or a new message of the page, is recorded again.
    const QMetaObject* type = top->metaObject();
    const QMetaMethod again = metaObject()->method(metaObject()->indexOfSlot("onTopItemPageChanged()"));
    for (const char* name : {"page", "text"}) {
        const QMetaProperty property = type->property(type->indexOfProperty(name));
        if (property.isValid() && property.hasNotifySignal())
            m_TopWatches.append(QObject::connect(top, property.notifySignal(), this, again));
    }
    onTopItemPageChanged();
}

void CScreenRecorder::onTopItemPageChanged()
{
    QQuickItem* top = m_Screens->topQuickItem();
    if (!top)
        return;
    const QString page = top->property("page").toString();
    expect({page.isEmpty() ? top->objectName() : top->objectName() + QLatin1Char('-') + page, EKind::Item, top, {}});
}

void CScreenRecorder::expect(SPending pending)
{
    m_Pending.append(std::move(pending));
    if (m_Window)
        m_Window->update();
}

// After the window's settling time: its picture and texts, logged as a
// screen's are, and the texts' places beside the picture, so that the run can
// answer the window by a click.
template <typename Window, typename Grab, typename Texts>
static void recordWindowLater(Window* window, const QString& name, Grab grab, Texts texts)
{
    const QString folder = qEnvironmentVariable("QM_GUI_SCREENSHOT_DIR");
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    const QPointer<Window> guard(window);
    QTimer::singleShot(kSettleMs, window, [guard, folder, name, grab, texts] {
        if (!guard)
            return;
        const QVector<CScreenRecorder::SText> found = texts(guard.data());
        saveLines(QDir(folder).filePath(name + QStringLiteral(".texts")), placeLines(found));
        const bool saved = savePicture(grab(guard.data()), QDir(folder).filePath(name + QStringLiteral(".png")));
        QStringList shown;
        for (const CScreenRecorder::SText& text : found)
            shown << text.text;
        LOG_INFO << "screen recorded:" << name << saved << "texts:" << shown.join(QStringLiteral(" | "));
    });
}

void CScreenRecorder::recordWindow(QWidget* window, const QString& name)
{
    recordWindowLater(
        window, name, [](QWidget* shown) { return shown->grab().toImage(); },
        [](QWidget* shown) {
            QVector<SText> texts;
            const auto add = [&](const QWidget* widget, const QString& text) {
                if (!text.isEmpty())
                    texts.append({text, QPointF(widget->mapTo(shown, widget->rect().center())), QString()});
            };
            for (const QLabel* label : shown->findChildren<QLabel*>())
                add(label, label->text());
            for (const QAbstractButton* button : shown->findChildren<QAbstractButton*>())
                add(button, button->text());
            return texts;
        });
}

void CScreenRecorder::recordWindow(QQuickWindow* window, const QString& name)
{
    recordWindowLater(
        window, name, [](QQuickWindow* shown) { return shown->grabWindow(); },
        [](QQuickWindow* shown) {
            QVector<SText> texts;
            collectTexts(shown->contentItem(), &texts);
            return texts;
        });
}

void CScreenRecorder::recordTray(const QString& state, const QString& toolTip)
{
    if (qEnvironmentVariableIsEmpty("QM_GUI_SCREENSHOT_DIR"))
        return;
    QString shown = toolTip;
    shown.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    const QString line = state + QStringLiteral(" tooltip: ") + shown;
    if (line == trayState())
        return;
    trayState() = line;
    LOG_INFO << "tray state:" << line;
}

void CScreenRecorder::onFrameSwapped()
{
    if (m_Pending.isEmpty() || !m_Window)
        return;
    const QVector<SPending> pending = std::exchange(m_Pending, {});
    for (const SPending& one : pending)
        recordLater(one, kAttempts);
}

// Recorded once the item has slid in and its texts stood still between two
// looks (animations ended); after the last attempt as it is.
void CScreenRecorder::recordLater(SPending pending, int attemptsLeft)
{
    const int delay = attemptsLeft == kAttempts ? kSettleMs : kRetryMs;
    QTimer::singleShot(delay, this, [this, pending, attemptsLeft]() mutable {
        if (!m_Window || !stillCurrent(pending))
            return;
        QVector<SText> texts;
        collectTexts(m_Window->contentItem(), &texts);
        const QStringList places = placeLines(texts);
        const QVariant displayed = pending.item ? pending.item->property("isFullyDisplayed") : QVariant();
        const bool settled = places == pending.places && (!displayed.isValid() || displayed.toBool());
        if (!settled && attemptsLeft > 1) {
            pending.places = places;
            recordLater(pending, attemptsLeft - 1);
            return;
        }
        record(pending.name, texts);
    });
}

// A screen that was left, or an item no longer on top, is not recorded.
bool CScreenRecorder::stillCurrent(const SPending& pending) const
{
    switch (pending.kind) {
    case EKind::Screen:
        return m_Screens->currentScreen() == pending.name;
    case EKind::Item:
        return pending.item && pending.item->isVisible() && m_Screens->topQuickItem() == pending.item
               && pending.name.endsWith(pending.item->property("page").toString());
    case EKind::State:
        break;
    }
    return true;
}

void CScreenRecorder::record(const QString& name, const QVector<SText>& texts)
{
    const QDir folder(m_Folder);
    // The places first: whoever waits for the picture finds them.
    saveLines(folder.filePath(name + QStringLiteral(".texts")), placeLines(texts));
    // Without a display (the offscreen platform) there is no window to grab.
    const bool saved = QGuiApplication::platformName() != QLatin1String("offscreen")
                       && savePicture(m_Window->grabWindow(), folder.filePath(name + QStringLiteral(".png")));
    QStringList shown;
    for (const SText& text : texts)
        shown.append(text.text);
    LOG_INFO << "screen recorded:" << name << saved << "texts:" << shown.join(QStringLiteral(" | "))
             << "focus:" << focusName(m_Window->activeFocusItem()) << "tray state:" << trayState();
}

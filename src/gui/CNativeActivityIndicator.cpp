/*
 * Keeps a QML spinner in step with this item's running flag, colour and style. The private class
 * loads the content and calls update(), which copies the stored values into it; property changes
 * and a turn of the screen call update() again. start() and stop() write the flag to existing
 * content themselves. Before the content exists they only set m_Running, and update() applies it
 * once the content is there.
 */
#include "CNativeActivityIndicator.h"

#include <QGuiApplication>
#include <QScreen>

#include "CAssertText.h"
#include "CGlobal.h"

class CNativeActivityIndicatorPrivate : public CNativeViewPrivate
{
public:
    explicit CNativeActivityIndicatorPrivate(CNativeActivityIndicator* owner)
        : CNativeViewPrivate(owner)
    { }

    void initialize() override
    {
        auto* view = static_cast<CNativeActivityIndicator*>(q_ptr);
        if (view->createContent(QUrl(QStringLiteral("qrc:/qml/Controls/ActivityIndicator.qml"))))
            view->update();
    }
    void cleanUp() override { static_cast<CNativeActivityIndicator*>(q_ptr)->stop(); }
};

CNativeActivityIndicator::CNativeActivityIndicator(QQuickItem* parent)
    : CNativeView(new CNativeActivityIndicatorPrivate(this), parent)
{
    connectChangeSignalsToUpdate(&staticMetaObject);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::primaryOrientationChanged, this, &CNativeActivityIndicator::update);
}

CNativeActivityIndicator::~CNativeActivityIndicator()
{
    // Done here because cleanUp() calls stop() on this object; in the base destructor it would no
    // longer be a CNativeActivityIndicator.
    d_ptr->cleanUp();
}

void CNativeActivityIndicator::setRunning(bool running)
{
    if (running)
        start();
    else
        stop();
}

void CNativeActivityIndicator::start()
{
    if (m_Running)
        return;
    m_Running = true;
    // The content first: the change signal re-synchronises it (update()),
    // which must find it running already, or it would start it a second time.
    if (QQuickItem* content = isInitialized() ? this->content() : nullptr) {
        // Off and on again restarts the content's animation.
        content->setProperty("running", false);
        content->setProperty("running", true);
        emit started();
    }
    emit runningChanged();
}

void CNativeActivityIndicator::stop()
{
    if (!m_Running)
        return;
    m_Running = false;
    // Without content only runningChanged() is sent; stopped() says that the visible spinner was
    // switched off.
    if (QQuickItem* content = isInitialized() ? this->content() : nullptr) {
        content->setProperty("running", false);
        emit stopped();
    }
    emit runningChanged();
}

void CNativeActivityIndicator::syncColor(QQuickItem* content)
{
    // An invalid colour is shown as white, and m_Color itself stays as it was set.
    const QColor wanted = m_Color.isValid() ? m_Color : QColor(Qt::white);
    KX_ASSERT_TEXT(m_Color.isValid(), "color.isValid()");
    if (content->property("color").value<QColor>() != wanted)
        content->setProperty("color", wanted);
}

void CNativeActivityIndicator::syncStyle(QQuickItem* content)
{
    const QVariant style = content->property("style");
    KX_ASSERT_TEXT(style.isValid(), "style.isValid()");
    bool ok = false;
    // A value that is no number gives 0, which equals Normal; the content is then written only for
    // another style, such as Large (1).
    const int current = style.toInt(&ok);
    KX_ASSERT_TEXT(ok, "ok");
    if (current != m_Style)
        content->setProperty("style", m_Style);
}

void CNativeActivityIndicator::update()
{
    QQuickItem* content = isInitialized() ? this->content() : nullptr;
    if (!content)
        return;
    const QVariant running = content->property("running");
    KX_ASSERT_TEXT(running.isValid(), "running.isValid()");
    const bool contentRunning = running.toBool();
    // Stopping comes before the colour and style, starting after them, so a spinner that starts
    // here already has its final look. After start() the content is running, so neither branch
    // applies and started() is not sent twice.
    if (!m_Running && contentRunning) {
        content->setProperty("running", false);
        emit stopped();
    }
    syncColor(content);
    syncStyle(content);
    if (m_Running && !contentRunning) {
        content->setProperty("running", true);
        emit started();
    }
}

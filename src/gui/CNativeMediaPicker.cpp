#include "gui/CNativeMediaPicker.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include "CGlobal.h"
#include "gui/CSingleQmlApplicationEngine.h"

namespace {
const char* const kMediaPickerQml = "qrc:/qml/quillmere_qml/Screens/FilePicker.qml";
} // namespace

CNativeMediaPicker::CNativeMediaPicker(QObject* parent)
    : QObject(parent)
{ }

CNativeMediaPicker::~CNativeMediaPicker()
{
    delete m_FilePicker;
}

bool CNativeMediaPicker::createFilePicker(QQmlEngine* engine)
{
    auto* application = qobject_cast<QQmlApplicationEngine*>(engine);
    auto* window = application && !application->rootObjects().isEmpty()
        ? qobject_cast<QQuickWindow*>(application->rootObjects().first())
        : nullptr;
    QQmlComponent component(engine, QUrl(QLatin1String(kMediaPickerQml)));
    if (!component.isReady()) {
        LOG_CRITICAL << "Component status: " << component.errorString();
        KX_ASSERT(component.isReady());
        return false;
    }
    QObject* made = component.create(engine->rootContext());
    if (!made)
        return false;
    if (auto* item = qobject_cast<QQuickItem*>(made); item && window)
        item->setParentItem(window->contentItem());
    made->setParent(window ? static_cast<QObject*>(window) : this);
    m_FilePicker = made;
    return true;
}

void CNativeMediaPicker::importFromFS(uint spaceID, const QString& spacePath, uint folderID)
{
    if (!m_FilePicker) {
        QQmlEngine* engine = qmlEngine(this);
        if (!engine)
            engine = CSingleQmlApplicationEngine::instance();
        if (!createFilePicker(engine))
            return;
    }
    QMetaObject::invokeMethod(m_FilePicker, "init", Q_ARG(QVariant, spaceID), Q_ARG(QVariant, spacePath),
        Q_ARG(QVariant, folderID), Q_ARG(QVariant, true));
}

void CNativeMediaPicker::refreshMedia(int albumIndex, FetchMode mode, MediaTypes types)
{
    Q_UNUSED(albumIndex)
    Q_UNUSED(mode)
    Q_UNUSED(types)
}

void CNativeMediaPicker::importSelectedMedia(uint spaceID, const QString& spacePath)
{
    Q_UNUSED(spaceID)
    Q_UNUSED(spacePath)
}

void CNativeMediaPicker::createDocumentFile(uint spaceID, const QString& spacePath)
{
    Q_UNUSED(spaceID)
    Q_UNUSED(spacePath)
}

void CNativeMediaPicker::importFromCamera(uint spaceID, const QString& spacePath, MediaTypes types)
{
    Q_UNUSED(spaceID)
    Q_UNUSED(spacePath)
    Q_UNUSED(types)
}

QPixmap CNativeMediaPicker::getPhotoFromAlbum(int photoIndex) const
{
    Q_UNUSED(photoIndex)
    return QPixmap();
}

void CNativeMediaPicker::preFetchMedia(const QString& url, int width, int height)
{
    Q_UNUSED(url)
    Q_UNUSED(width)
    Q_UNUSED(height)
}

void CNativeMediaPicker::preFetchMedia(int index, bool direction, int width, int height)
{
    Q_UNUSED(index)
    Q_UNUSED(direction)
    Q_UNUSED(width)
    Q_UNUSED(height)
}

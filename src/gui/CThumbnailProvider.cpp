#include "CThumbnailProvider.h"

#include <QUrl>

#include "CPath.h"
#include "gui/CThumbnail.h"

CThumbnailProvider::CThumbnailProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{ }

QString CThumbnailProvider::pathFromId(const QString& id)
{
    return QUrl::fromPercentEncoding(id.toUtf8());
}

QPixmap CThumbnailProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    int width = requestedSize.width();
    int height = requestedSize.height();
    if (width <= 0 || height <= 0)
        width = height = kDefaultSide;
    const CPath path(pathFromId(id));
    // Only absolute local paths: the id never names a file relative to
    // wherever the program happens to run.
    if (path.isEmpty() || path.isRelative())
        return QPixmap();
    CThumbnail thumbnail;
    if (!thumbnail.generate(path, width, height))
        return QPixmap();
    const QPixmap pixmap = thumbnail.pixmap();
    if (size)
        *size = pixmap.size();
    return pixmap;
}

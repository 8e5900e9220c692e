#pragma once

#include <QQuickImageProvider>

// "image://thumbnail/<path>": a thumbnail of a local file at the requested
// size (100 x 100 when none is given). The path is percent-encoded by the
// QML, so that names with "#", "?" or "%" survive the URL, and decoded here.
class CThumbnailProvider : public QQuickImageProvider
{
public:
    static constexpr int kDefaultSide = 100;

    CThumbnailProvider();

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
    // The local path an id stands for.
    static QString pathFromId(const QString& id);
};

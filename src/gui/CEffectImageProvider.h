#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickImageProvider>

class QQmlEngine;

// "image://effect/<effect>?source=<url>[&color=<colour>][&grayscale=true]":
// another image (a file, a resource or another provider's image) with an
// effect: "ColorOverlay" (the colour over every pixel, keeping its alpha,
// then grey when asked), "RoundMask" (only the ellipse inside the picture) or
// "GrayScale". Keeps no state between requests; every failure is one warning
// and a null image.
class CEffectImageProvider : public QQuickImageProvider
{
public:
    // The engine's own providers serve "image://" sources.
    explicit CEffectImageProvider(QQmlEngine* engine);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The effects, usable without a provider.
    static QImage colorOverlay(const QImage& source, const QColor& color);
    static QImage roundMask(const QImage& source);
    static QImage grayScale(const QImage& source);
    // A file or resource read at the size that covers the requested one,
    // centre clipped; images larger than thumbnails may be are not decoded.
    static QImage readScaled(const QString& fileName, const QSize& requestedSize, QString* failure);

private:
    QImage loadSource(const QUrl& url, const QSize& requestedSize) const;
    QImage loadFromProvider(const QUrl& url, const QSize& requestedSize) const;

    QPointer<QQmlEngine> m_Engine;
};

#include "CEffectImageProvider.h"

#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QQmlEngine>
#include <QQmlFile>
#include <QUrl>
#include <QUrlQuery>

#include "CGlobal.h"
#include "system/CCoreThumbnail.h"

namespace {

const QString kColorOverlay = QStringLiteral("ColorOverlay");
const QString kRoundMask = QStringLiteral("RoundMask");
const QString kGrayScale = QStringLiteral("GrayScale");

// The smallest size with the image's aspect ratio that is at least as wide
// and as high as the requested one.
QSize coveringSize(const QSize& full, const QSize& requested)
{
    QSize scaled = full.scaled(requested, Qt::KeepAspectRatioByExpanding);
    return scaled.expandedTo(requested);
}

// Half of the overhang, rounded to the nearest integer (halves up).
int centreOffset(int scaled, int requested)
{
    return (scaled - requested + 1) / 2;
}

} // namespace

CEffectImageProvider::CEffectImageProvider(QQmlEngine* engine)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_Engine(engine)
{ }

QImage CEffectImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QUrl url(id);
    const QUrlQuery query(url);
    const QUrl source(query.queryItemValue(QStringLiteral("source"), QUrl::FullyDecoded));
    QImage image = loadSource(source, requestedSize);
    if (image.isNull()) {
        if (size)
            *size = image.size();
        return image;
    }
    const QString effect = url.path(QUrl::FullyDecoded);
    if (effect == kColorOverlay) {
        const QString colorText = query.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded);
        const QColor color(colorText);
        if (!color.isValid()) {
            LOG_WARNING << QStringLiteral("Invalid color provided [%1]").arg(colorText);
            image = QImage();
        } else {
            image = colorOverlay(image, color);
            if (query.queryItemValue(QStringLiteral("grayscale")) == QLatin1String("true"))
                image = grayScale(image);
        }
    } else if (effect == kRoundMask) {
        image = roundMask(image);
    } else if (effect == kGrayScale) {
        image = grayScale(image);
    } else {
        LOG_WARNING << QStringLiteral("Invalid effect name [%1]").arg(effect);
        image = QImage();
    }
    if (size)
        *size = image.size();
    return image;
}

QImage CEffectImageProvider::loadSource(const QUrl& url, const QSize& requestedSize) const
{
    if (url.scheme() == QLatin1String("image"))
        return loadFromProvider(url, requestedSize);
    QString failure;
    const QImage image = readScaled(QQmlFile::urlToLocalFileOrQrc(url), requestedSize, &failure);
    if (image.isNull())
        LOG_WARNING << QStringLiteral("Can't open source image [%1]").arg(url.toString()) << failure;
    return image;
}

QImage CEffectImageProvider::loadFromProvider(const QUrl& url, const QSize& requestedSize) const
{
    QQuickImageProvider* provider = nullptr;
    if (m_Engine)
        provider = dynamic_cast<QQuickImageProvider*>(m_Engine->imageProvider(url.host()));
    // The id as the engine itself hands it over: each provider decodes its own.
    const QString id = url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    QSize size;
    if (provider && provider->imageType() == QQmlImageProviderBase::Image)
        return provider->requestImage(id, &size, requestedSize);
    if (provider && provider->imageType() == QQmlImageProviderBase::Pixmap)
        return provider->requestPixmap(id, &size, requestedSize).toImage();
    LOG_WARNING << QStringLiteral("Unhandled image provider url [%1]").arg(url.toString());
    return QImage();
}

QImage CEffectImageProvider::readScaled(const QString& fileName, const QSize& requestedSize, QString* failure)
{
    QImageReader reader(fileName);
    const QSize full = reader.size();
    if (!reader.canRead()) {
        *failure = reader.errorString();
        return QImage();
    }
    // The header's size decides before anything is decoded.
    if (!CCoreThumbnail::acceptableSize(full)) {
        *failure = QStringLiteral("image size %1 x %2 out of bounds").arg(full.width()).arg(full.height());
        return QImage();
    }
    if (requestedSize.width() > 0 && requestedSize.height() > 0) {
        const QSize scaled = coveringSize(full, requestedSize);
        reader.setScaledSize(scaled);
        reader.setScaledClipRect(QRect(QPoint(centreOffset(scaled.width(), requestedSize.width()),
                                              centreOffset(scaled.height(), requestedSize.height())),
                                       requestedSize));
    }
    const QImage image = reader.read();
    if (image.isNull())
        *failure = reader.errorString();
    return image;
}

QImage CEffectImageProvider::colorOverlay(const QImage& source, const QColor& color)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(image.rect(), color);
    }
    return image;
}

QImage CEffectImageProvider::roundMask(const QImage& source)
{
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setBrush(Qt::black);
        painter.drawEllipse(image.rect());
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.drawImage(0, 0, source);
    }
    return image;
}

QImage CEffectImageProvider::grayScale(const QImage& source)
{
    QImage image = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel));
        }
    }
    return image;
}

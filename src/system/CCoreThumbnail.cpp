/*
 * Produces thumbnails from image files or encoded bytes and encodes the held image again. Both
 * ways in check the dimensions from the header before decoding, and reach setBitmap() only after a
 * successful decode, so a failed call leaves the earlier image in place. The image lives in the
 * private object behind d_ptr, which toData() and copyBitmap() read.
 */
#include "CCoreThumbnail.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "CCoreThumbnailPrivate.h"
#include "CGlobal.h"
#include "fs/CFile.h"

namespace {

// Whether the reader's image may be decoded: its size must be known from the
// header and within the limits.
bool thumbnailSizeAcceptable(QImageReader& reader, QSize* size)
{
    *size = reader.size();
    return CCoreThumbnail::acceptableSize(*size);
}

} // namespace

bool CCoreThumbnail::acceptableSize(const QSize& size)
{
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return false;
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        return false;
    // The product is formed in 64 bits because 65535 x 65535 exceeds an int. An image of 65535 x
    // 1525 has 99,940,875 pixels and passes; one more row gives 100,006,410 and is refused.
    return qint64(size.width()) * qint64(size.height()) <= kMaxPixels;
}

CCoreThumbnail::CCoreThumbnail()
    : d_ptr(new CCoreThumbnailPrivate(this))
{ }

// Takes ownership of d, which must come from new because the destructor deletes it.
CCoreThumbnail::CCoreThumbnail(CCoreThumbnailPrivate* d)
    : d_ptr(d)
{ }

CCoreThumbnail::~CCoreThumbnail()
{
    delete d_ptr;
}

bool CCoreThumbnail::generate(const CPath& fileName, int width, int height)
{
    if (width <= 0) {
        KX_ASSERT(width > 0);
        return false;
    }
    if (height <= 0) {
        KX_ASSERT(height > 0);
        return false;
    }
    if (fileName.isEmpty()) {
        KX_ASSERT(!fileName.isEmpty());
        return false;
    }
    if (!CFile::exists(fileName))
        return false;
    QImageReader reader(fileName.toString());
    reader.setAutoTransform(true);
    QSize size;
    if (!reader.canRead() || !thumbnailSizeAcceptable(reader, &size))
        return false;
    // Fit into the requested box, keeping the aspect ratio; never enlarge.
    QSize scaled = size;
    // A 4000 x 3000 image asked for at 256 x 256 becomes 256 x 192; a 100 x 80 one keeps its size.
    if (scaled.width() > width || scaled.height() > height)
        scaled = size.scaled(width, height, Qt::KeepAspectRatio);
    // Rounding can reduce a side to zero: 10000 x 10 fitted into 100 x 100 gives 100 x 0, which
    // becomes 100 x 1.
    if (scaled.width() < 1)
        scaled.setWidth(1);
    if (scaled.height() < 1)
        scaled.setHeight(1);
    // Must be set before read(), which then delivers the image already scaled.
    reader.setScaledSize(scaled);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    d_ptr->setBitmap(image);
    return true;
}

QByteArray CCoreThumbnail::toData(int format) const
{
    // No image, an unknown format and a failed encoding all give an empty array.
    if (d_ptr->m_Bitmap.isNull())
        return QByteArray();
    const char* type = nullptr;
    if (format == JPEG)
        type = "JPG";
    else if (format == PNG)
        type = "PNG";
    else
        return QByteArray();
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !d_ptr->m_Bitmap.save(&buffer, type))
        return QByteArray();
    return data;
}

bool CCoreThumbnail::fromData(const QByteArray& data)
{
    if (data.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    QSize size;
    if (!reader.canRead() || !thumbnailSizeAcceptable(reader, &size))
        return false;
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return false;
    // Transparent parts are laid on opaque black.
    QImage image(decoded.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The block ends the painter before the image is handed on.
        QPainter painter(&image);
        painter.drawImage(0, 0, decoded);
    }
    d_ptr->setBitmap(image);
    return true;
}

QImage CCoreThumbnail::copyBitmap() const
{
    if (d_ptr->m_Bitmap.isNull())
        return QImage();
    // A deep copy, so the caller's image shares no pixel data with the held one.
    return d_ptr->m_Bitmap.copy();
}

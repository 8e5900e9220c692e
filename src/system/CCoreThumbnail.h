#pragma once

#include <QImage>

#include "AThumbnail.h"

class CCoreThumbnailPrivate;

// Thumbnails read with QImageReader: the image's dimensions are checked before
// anything is decoded, and only images within the limits are decoded, scaled
// to fit the requested box.
class CCoreThumbnail : public AThumbnail
{
public:
    // Largest image side and pixel count that are decoded at all.
    static constexpr int kMaxSide = 65535;
    static constexpr qint64 kMaxPixels = 100LL * 1000 * 1000;

    // Whether an image of this size (known from its header) may be decoded.
    static bool acceptableSize(const QSize& size);

    CCoreThumbnail();
    ~CCoreThumbnail() override;

    QByteArray toData(int format) const override;
    bool fromData(const QByteArray& data) override;
    bool generate(const CPath& fileName, int width, int height) override;
    // A copy of the held image that the caller owns; null when there is none.
    virtual QImage copyBitmap() const;

protected:
    explicit CCoreThumbnail(CCoreThumbnailPrivate* d);
    CCoreThumbnailPrivate* const d_ptr;

private:
    Q_DISABLE_COPY(CCoreThumbnail)
};

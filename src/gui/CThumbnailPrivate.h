#pragma once

#include <QPixmap>

#include "system/CCoreThumbnailPrivate.h"

// The generated image kept as a pixmap as well; a null image changes nothing.
class CThumbnailPrivate : public CCoreThumbnailPrivate
{
public:
    explicit CThumbnailPrivate(CCoreThumbnail* owner)
        : CCoreThumbnailPrivate(owner)
    { }

    void setBitmap(const QImage& image) override
    {
        if (image.isNull())
            return;
        CCoreThumbnailPrivate::setBitmap(image);
        m_Pixmap = QPixmap::fromImage(image);
    }

    QPixmap m_Pixmap;
};

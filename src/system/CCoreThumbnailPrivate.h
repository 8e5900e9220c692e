#pragma once

#include <QImage>

class CCoreThumbnail;

// The held image of a thumbnail; a null image never replaces a held one.
class CCoreThumbnailPrivate
{
public:
    explicit CCoreThumbnailPrivate(CCoreThumbnail* owner)
        : q_ptr(owner)
    { }
    virtual ~CCoreThumbnailPrivate() = default;
    virtual void setBitmap(const QImage& image)
    {
        if (!image.isNull())
            m_Bitmap = image;
    }

    CCoreThumbnail* const q_ptr;
    QImage m_Bitmap;
};

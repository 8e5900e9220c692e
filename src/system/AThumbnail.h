#pragma once

#include <QByteArray>

#include "CPath.h"

// A thumbnail of a file: generated at a requested size, held as an image and
// converted to and from encoded bytes.
class AThumbnail
{
public:
    // Formats of toData.
    enum ImageFormat { JPEG = 0, PNG = 1 };

    virtual ~AThumbnail() = default;
    virtual QByteArray toData(int format) const
    {
        Q_UNUSED(format)
        return QByteArray();
    }
    virtual bool fromData(const QByteArray& data)
    {
        Q_UNUSED(data)
        return false;
    }
    virtual bool generate(const CPath& fileName, int width, int height)
    {
        Q_UNUSED(fileName)
        Q_UNUSED(width)
        Q_UNUSED(height)
        return false;
    }
};

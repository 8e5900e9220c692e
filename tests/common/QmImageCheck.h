#pragma once

#include <QImage>

// Whether the image holds at least two colours (a screenshot of a window that
// drew nothing is one colour, or no image at all).
inline bool qmHasTwoColours(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

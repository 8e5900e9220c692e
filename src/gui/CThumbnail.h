#pragma once

#include <QPixmap>

#include "system/CCoreThumbnail.h"

// A file's thumbnail as the user interface shows it: the generated image as
// a pixmap.
class CThumbnail : public CCoreThumbnail
{
public:
    CThumbnail();

    // A copy of the thumbnail's pixmap; null before a successful generate.
    QPixmap pixmap() const;

private:
    Q_DISABLE_COPY(CThumbnail)
};

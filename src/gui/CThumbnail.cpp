/*
 * Hands the base a CThumbnailPrivate, which lets pixmap() downcast d_ptr.
 */
#include "CThumbnail.h"

#include "gui/CThumbnailPrivate.h"

CThumbnail::CThumbnail()
    : CCoreThumbnail(new CThumbnailPrivate(this))
{ }

QPixmap CThumbnail::pixmap() const
{
    return static_cast<const CThumbnailPrivate*>(d_ptr)->m_Pixmap;
}

/*
 * Gives a tapped item the active focus and ignores a null one.
 */
#include "CKeyboardHelper.h"

#include <QQuickItem>

void CKeyboardHelper::tapItem(QQuickItem* item)
{
    if (item)
        item->forceActiveFocus(Qt::OtherFocusReason);
}

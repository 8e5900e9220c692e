/*
 * Reads a named file whole and hands QML its text, or an empty string on failure.
 */
#include "CQrcHelper.h"

#include <QFile>

#include "CGlobal.h"

QString CQrcHelper::getResourceAsString(const QString& name) const
{
    if (name.isEmpty()) {
        KX_ASSERT(!name.isEmpty());
        return QString();
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

#pragma once

#include <QCoreApplication>
#include <QString>

// A text of the Space lists' translation context, with its count for plurals.
inline QString spaceFolderText(const char* text, int n = -1)
{
    return QCoreApplication::translate("SPACEFOLDER", text, nullptr, n);
}

#pragma once

#include <QCoreApplication>
#include <QThread>

// Process-wide objects of the user interface live on the application's
// thread, whichever thread asked for them first.
class CApplicationThread
{
public:
    template <typename T> static T* adopt(T* object)
    {
        if (QCoreApplication::instance())
            object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }
};

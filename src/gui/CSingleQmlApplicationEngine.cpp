/*
 * Makes the engine lazily; a mutex guards the shared pointer, and a call to instance() after
 * destroyInstance() would build a new engine.
 */
#include "CSingleQmlApplicationEngine.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_EngineMutex;
CSingleQmlApplicationEngine* s_Engine = nullptr;
}

CSingleQmlApplicationEngine* CSingleQmlApplicationEngine::instance()
{
    QMutexLocker lock(&s_EngineMutex);
    if (!s_Engine)
        s_Engine = new CSingleQmlApplicationEngine;
    return s_Engine;
}

CSingleQmlApplicationEngine* CSingleQmlApplicationEngine::existing()
{
    QMutexLocker lock(&s_EngineMutex);
    return s_Engine;
}

void CSingleQmlApplicationEngine::destroyInstance()
{
    CSingleQmlApplicationEngine* engine = nullptr;
    {
        QMutexLocker lock(&s_EngineMutex);
        engine = s_Engine;
        s_Engine = nullptr;
    }
    // Deleted after the lock is released: the mutex is not recursive, so a destructor path
    // reaching existing() would deadlock; it gets null instead.
    delete engine;
}

/*
 * Creates the one application state object on first request and signals when its state changes.
 */
#include "CMobileApplicationState.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include "CGlobal.h"

CMobileApplicationState* CMobileApplicationState::instance()
{
    static QMutex s_Mutex;
    static CMobileApplicationState* s_Instance = nullptr;
    // Held over both the check and the creation, so two threads asking at once still get the same
    // object.
    QMutexLocker lock(&s_Mutex);
    if (!s_Instance) {
        qRegisterMetaType<CMobileApplicationState::AppState>("CMobileApplicationState::AppState");
        s_Instance = new CMobileApplicationState;
        // The first caller may be on another thread; the object has to belong to the
        // application's.
        if (QCoreApplication::instance())
            s_Instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return s_Instance;
}

void CMobileApplicationState::setAppState(AppState state)
{
    if (state == m_AppState)
        return;
    m_AppState = state;
    // The lock and the poller's pace follow it: the log says when.
    LOG_INFO << "application state:" << (state == Active ? "active" : "in the background");
    emit appStateChanged(state);
}

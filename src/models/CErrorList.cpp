/*
 * Keeps the error to show as a list with a current index, and emits errorChanged() when either
 * changes.
 */
#include "CErrorList.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

CErrorList* CErrorList::instance()
{
    static QMutex s_Mutex;
    static CErrorList* s_Instance = nullptr;
    QMutexLocker lock(&s_Mutex);
    if (!s_Instance) {
        s_Instance = new CErrorList;
        // The first caller may be on another thread, so the new object is moved to the
        // application's thread.
        if (QCoreApplication::instance())
            s_Instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return s_Instance;
}

CErrorList::Entry CErrorList::current() const
{
    return m_Index >= 0 && m_Index < m_Entries.size() ? m_Entries.at(m_Index) : Entry();
}

void CErrorList::showError(const QString& icon, const QString& error, int code, const QString& info)
{
    m_Entries = {Entry{icon, error, code, info}};
    m_Index = 0;
    emit errorChanged();
}

void CErrorList::next()
{
    // An empty list gives the bound -1, so index 0 already stops here.
    if (m_Index >= m_Entries.size() - 1)
        return;
    ++m_Index;
    emit errorChanged();
}

void CErrorList::prev()
{
    if (m_Index <= 0)
        return;
    --m_Index;
    emit errorChanged();
}

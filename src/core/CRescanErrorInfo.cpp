/*
 * Describes single rescan errors as text and keeps the list of them. An entry is identified by its
 * path together with its task, while queries and removals go by path, by task, or by task and
 * event hash. Tasks are compared by pointer, not by content. Unusable arguments trip an assertion
 * and then leave the list as it is, or give false.
 */
#include "core/CRescanErrorInfo.h"

#include <QMetaEnum>

#include "CGlobal.h"
#include "core/CSpaceTask.h"

bool CRescanErrorInfo::isNull() const
{
    // One filled field is enough to make an entry count as real, so set() also accepts one that
    // has only a path.
    return m_Path.isEmpty() && !m_Task && m_EventMD5.isEmpty() && m_Error == None;
}

QString CRescanErrorInfo::errorToString(int error)
{
    const QMetaEnum meta = QMetaEnum::fromType<Error>();
    // The key is null for a number outside the enum, which is then printed itself: 3 gives
    // "CRescanErrorInfo::Error (FileExists)", 42 gives "CRescanErrorInfo::Error (42)".
    const char* key = meta.valueToKey(error);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QLatin1String("CRescanErrorInfo"), QLatin1String(meta.enumName()),
             key ? QString::fromLatin1(key) : QString::number(error));
}

QString CRescanErrorInfo::toString() const
{
    // One arg() call fills all four places in a single pass, so a "%2" within a path stays as it
    // is.
    return QStringLiteral("P: %1 E: %2 T: %3 EMD5: %4")
        .arg(m_Path.toString(), errorToString(m_Error), m_Task ? m_Task->name() : QString(),
             QString::fromLatin1(m_EventMD5.toHex().toUpper()));
}

bool CRescanErrorInfo::operator==(const CRescanErrorInfo& other) const
{
    return m_Path == other.m_Path && m_EventMD5 == other.m_EventMD5 && m_Error == other.m_Error
        && m_Task == other.m_Task;
}

bool CRescanErrorList::contains(const CPath& pathAndName) const
{
    if (pathAndName.isEmpty()) {
        KX_ASSERT(!pathAndName.isEmpty());
        return false;
    }
    for (const CRescanErrorInfo& entry : m_RescanErrors) {
        if (entry.m_Path == pathAndName)
            return true;
    }
    return false;
}

// An entry stored without an event hash can't be found here, only through its path or
// containsTask().
bool CRescanErrorList::contains(const CSpaceTask* task, const QByteArray& eventMD5) const
{
    if (!task || eventMD5.isEmpty()) {
        KX_ASSERT(task && !eventMD5.isEmpty());
        return false;
    }
    for (const CRescanErrorInfo& entry : m_RescanErrors) {
        if (entry.m_Task == task && entry.m_EventMD5 == eventMD5)
            return true;
    }
    return false;
}

bool CRescanErrorList::containsTask(const CSpaceTask* task) const
{
    if (!task) {
        KX_ASSERT(task);
        return false;
    }
    for (const CRescanErrorInfo& entry : m_RescanErrors) {
        if (entry.m_Task == task)
            return true;
    }
    return false;
}

void CRescanErrorList::set(const CRescanErrorInfo& error)
{
    if (error.isNull()) {
        KX_ASSERT(!error.isNull());
        return;
    }
    LOG_TRACE << error.toString();
    // One entry per path and task: a newer finding replaces the older one.
    for (CRescanErrorInfo& entry : m_RescanErrors) {
        if (entry.m_Path == error.m_Path && entry.m_Task == error.m_Task) {
            // The entry keeps its place but takes the new event hash, so unset() with the earlier
            // hash no longer matches it.
            entry.m_EventMD5 = error.m_EventMD5;
            entry.m_Error = error.m_Error;
            return;
        }
    }
    if (m_RescanErrors.contains(error)) {
        KX_ASSERT(!m_RescanErrors.contains(error));
        return;
    }
    m_RescanErrors.append(error);
}

void CRescanErrorList::unset(const CSpaceTask* task, const QByteArray& eventMD5)
{
    if (!task || eventMD5.isEmpty()) {
        KX_ASSERT(task && !eventMD5.isEmpty());
        return;
    }
    for (auto it = m_RescanErrors.begin(); it != m_RescanErrors.end();) {
        // The same event may have entries for several paths, so the search goes on after a hit.
        if (it->m_Task == task && it->m_EventMD5 == eventMD5) {
            LOG_TRACE << it->toString();
            it = m_RescanErrors.erase(it);
        } else {
            ++it;
        }
    }
}

void CRescanErrorList::unset(const CSpaceTask* task)
{
    if (!task) {
        KX_ASSERT(task);
        return;
    }
    for (auto it = m_RescanErrors.begin(); it != m_RescanErrors.end();) {
        if (it->m_Task == task) {
            // toString() reads the task's name, so the task must still exist when its entries are
            // removed.
            LOG_TRACE << it->toString();
            it = m_RescanErrors.erase(it);
        } else {
            ++it;
        }
    }
}

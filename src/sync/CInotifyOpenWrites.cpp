/*
 * Keeps last-write times in two maps: files being written, by watch and name, and writes caught in
 * the middle of a move, by cookie. movedFrom passes a time from the first map to the second,
 * movedTo passes it back, and settled expires both. Whenever a removal empties the first map, the
 * flag for writes that found no room is cleared too.
 */
#include "sync/CInotifyOpenWrites.h"

bool CInotifyOpenWrites::written(int wd, const QByteArray& name, qint64 nowMs)
{
    const Key key(wd, name);
    auto it = m_Files.find(key);
    if (it != m_Files.end()) {
        it.value() = nowMs;
        return false;
    }
    // A new file that finds the map full is only flagged, which keeps settled false until the map
    // runs empty.
    if (m_Files.size() >= kMaxFiles) {
        m_Untracked = true;
        return false;
    }
    m_Files.insert(key, nowMs);
    return true;
}

void CInotifyOpenWrites::closed(int wd, const QByteArray& name)
{
    m_Files.remove(Key(wd, name));
    if (m_Files.isEmpty())
        m_Untracked = false;
}

void CInotifyOpenWrites::movedFrom(int wd, const QByteArray& name, quint32 cookie)
{
    const auto it = m_Files.find(Key(wd, name));
    if (it == m_Files.end())
        return;
    // Both halves of a move come in one read or in two reads in a row; a
    // half left over from earlier is dropped so the map stays small.
    if (m_Moved.size() >= kMaxFiles)
        m_Moved.clear();
    if (cookie != 0)
        m_Moved.insert(cookie, it.value());
    m_Files.erase(it);
    if (m_Files.isEmpty())
        m_Untracked = false;
}

void CInotifyOpenWrites::movedTo(int wd, const QByteArray& name, quint32 cookie, qint64 nowMs)
{
    const auto it = m_Moved.find(cookie);
    if (cookie == 0 || it == m_Moved.end())
        return;
    const qint64 lastWrite = it.value();
    m_Moved.erase(it);
    // The old write time goes along, so a move does not prolong the wait: a write 50 s old has 10
    // s left.
    if (nowMs - lastWrite < kStaleMs)
        written(wd, name, lastWrite);
}

void CInotifyOpenWrites::dropWatch(int wd)
{
    for (auto it = m_Files.begin(); it != m_Files.end();) {
        if (it.key().first == wd)
            it = m_Files.erase(it);
        else
            ++it;
    }
    if (m_Files.isEmpty())
        m_Untracked = false;
}

bool CInotifyOpenWrites::settled(qint64 nowMs)
{
    for (auto it = m_Files.begin(); it != m_Files.end();) {
        if (nowMs - it.value() >= kStaleMs)
            it = m_Files.erase(it);
        else
            ++it;
    }
    for (auto it = m_Moved.begin(); it != m_Moved.end();) {
        if (nowMs - it.value() >= kStaleMs)
            it = m_Moved.erase(it);
        else
            ++it;
    }
    if (m_Files.isEmpty())
        m_Untracked = false;
    return m_Files.isEmpty() && !m_Untracked;
}

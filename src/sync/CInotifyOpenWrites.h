#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>

// The files of one watched Space that a program is writing: made or changed
// while some program held them open for writing, and not yet closed after
// writing (a change of the times alone also reports a modification). While
// one is open the scanner keeps its full quiet period, so that a file is not
// archived half written; once every one is closed the changes are settled
// and the scan need not wait. Keyed by watch and name, so a folder renamed
// while a file in it is written keeps the entry. Bounded in number and in
// time: a writer silent for kStaleMs counts as done, as the quiet period
// alone would count it, and entries beyond kMaxFiles leave the Space
// unsettled until every tracked file was closed.
class CInotifyOpenWrites
{
public:
    static constexpr int kMaxFiles = 4096;
    static constexpr qint64 kStaleMs = 60000;

    // Whether the file was not known as being written before.
    bool written(int wd, const QByteArray& name, qint64 nowMs);
    void closed(int wd, const QByteArray& name);
    bool isTracked(int wd, const QByteArray& name) const { return m_Files.contains(Key(wd, name)); }
    // A file moved away while written: its entry follows the cookie to the
    // other half of the move, if that comes (a file moved out of the Space
    // is no longer waited for).
    void movedFrom(int wd, const QByteArray& name, quint32 cookie);
    void movedTo(int wd, const QByteArray& name, quint32 cookie, qint64 nowMs);
    // The watch went away with its folder.
    void dropWatch(int wd);
    // No file known to be open for writing (stale entries are dropped).
    bool settled(qint64 nowMs);
    int size() const { return m_Files.size(); }

private:
    using Key = QPair<int, QByteArray>;
    QHash<Key, qint64> m_Files;    // -> last write seen, ms since epoch
    QHash<quint32, qint64> m_Moved; // cookie -> last write of the file moved away
    bool m_Untracked = false;       // a write was not recorded for lack of room
};

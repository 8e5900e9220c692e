#pragma once

#include <QMutex>
#include <QString>

// Which folder a Space root is: its device, inode and birth time, taken the first time
// the root is seen. A disk unmounted under the root, or a root deleted and
// made again, is another folder at the same path: the files the database
// knows are not gone, they are elsewhere, and no scan may take their absence
// for deletions. Thread-safe: every task thread checks the root.
class CSpaceRootIdentity
{
public:
    enum Result { eSame, eFirstSeen, eOtherFolder, eMissing };

    // Compares the folder with the one known; the first folder seen is taken.
    Result check(const QString& folder);
    // Takes the folder as it is now as the known one (after the user's choice).
    bool adopt(const QString& folder);
    // Forgets the known folder: the root moved, or the phase needs none.
    void forget();

private:
    mutable QMutex m_Mutex;
    bool m_Known = false;
    quint64 m_Device = 0;
    quint64 m_Inode = 0;
    qint64 m_Born = 0;
};

#pragma once

#include <QSet>
#include <QString>

// Folders that received new names which must reach the disk before a record
// says the entries are there: each folder is synced once, however many
// names went into it.
class CFolderSyncs
{
public:
    void add(const QString& folder) { m_Folders.insert(folder); }
    bool isEmpty() const { return m_Folders.isEmpty(); }
    // Syncs every folder and forgets them; the ones that could not be synced.
    QSet<QString> syncAll();

private:
    QSet<QString> m_Folders;
};

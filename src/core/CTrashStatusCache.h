#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>

// Whether the trash of a Space holds anything, read from the database at the
// first question and forgotten when the hub reports a change of the Space's
// trash; then trashStatusChanged tells the screens to ask again. The database
// is read outside the cache's mutex and the signal goes out after it is let
// go, so a writer holding the database lock may ask, and a receiver may ask
// again at once.
class CTrashStatusCache : public QObject
{
    Q_OBJECT

public:
    enum Status { eTrashEmpty = 1, eTrashHasEntries = 2 };

    static CTrashStatusCache* instance();
    // The cache when it was made already, else nullptr (never makes it).
    static CTrashStatusCache* existingInstance();

    // 2 when the Space's trash holds a visible entry, 1 when it is empty.
    Q_INVOKABLE int getTrashStatus(uint spaceID);
    // Forgets every answer without a signal, when the database was closed or
    // replaced.
    void forgetAll();

public slots:
    void onTrashContentChanged(uint spaceID);

signals:
    void trashStatusChanged(uint spaceID);

private:
    CTrashStatusCache();

    QMutex m_Mutex;
    QHash<uint, bool> m_HasEntries;
    // Counts the changes, so that an answer read while a trash changed is
    // not kept.
    quint64 m_Generation = 0;
};

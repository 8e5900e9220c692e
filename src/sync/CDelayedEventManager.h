#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QString>

#include <memory>

class CEvent;
class CSpace;
class CDelayedEventManagerPrivate;

// Keeps incoming events of one Space from overtaking each other. Once an
// event that touches a file or a place has been parked, every later event
// that touches the same file or place waits behind it in tbl_eventdelayed.
// The groups that make this decision live in memory; initialize() returns
// every parked event to tbl_eventin under its old row ID and forgets them.
class CDelayedEventManager : public QObject
{
    Q_OBJECT

public:
    enum FileDelayType { FDT_None = 0, FDT_Locked = 1, FDT_InProcess = 2, FDT_Delayed = 4 };
    Q_ENUM(FileDelayType)

    explicit CDelayedEventManager(CSpace* space);
    ~CDelayedEventManager() override;

    // The manager of a Space object, made on its first use: that is the
    // Space's start, so its parked events first return to tbl_eventin. A new
    // Space object of the same ID gets a new manager.
    static QSharedPointer<CDelayedEventManager> ofSpace(const QSharedPointer<CSpace>& space);
    // Initializes the manager of the Space again, when its Space object has
    // one (a manager made later initializes itself).
    static void reinitializeOfSpace(quint32 spaceID);

    // Each takes the event with AK_EventID set by the calling task.
    bool hasToBeDelayed(const CEvent& event);
    bool add(const CEvent& event);
    // Parks a change that keeps failing, as add does; one whose file or place
    // is unknown, so that no later change can wait behind it, is parked in a
    // group of its own instead of being refused.
    bool setAside(const CEvent& event);
    bool update(const CEvent& event);
    bool remove(const CEvent& event);
    bool initialize();

signals:
    void fileDelayed(uint spaceID, QString path, QString name, bool isDir, bool trashed, int delayType);
    void fileUndelayed(uint spaceID, QString path, QString name, bool isDir, bool trashed, int delayType);
    void fileAllUndelayed(uint spaceID, int delayType);

private:
    friend class CDelayedEventManagerPrivate;
    bool park(const CEvent& event, bool setAside);
    QRecursiveMutex m_Mutex;
    std::unique_ptr<CDelayedEventManagerPrivate> d;
};

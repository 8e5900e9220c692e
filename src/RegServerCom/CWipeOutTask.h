#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

#include "core/CTask.h"

class CRegServer;

// Wipes out the registrations the server ordered wiped, one after another:
// their address book, invitations and server records, the folders and rows
// of their Spaces, and at last the registration itself. The work is taken up
// again after failures and restarts from what the database says; after the
// last registration the restored versions and the logs go too.
class CWipeOutTask : public QObject, public CTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 28;
    static constexpr qint64 kRetryMs = 10000;
    // The poller and the two wipe-out tasks may run beside a wipe-out.
    static constexpr int kPollerTypeCode = 20;

    explicit CWipeOutTask(CRegServer* regServer);

    // Any thread: lists the registration (once) / takes it off the list.
    void addRegistration(quint32 registrationID);
    void dropRegistration(quint32 registrationID);
    QList<quint32> registrations() const;

    void performTask() override;
    bool wipeOutRegistration(quint32 registrationID);
    bool wipeOutSpaces(quint32 registrationID, bool& allWiped);

signals:
    void doDeviceWipeOutFinished();

private:
    bool isCurrentLogin(quint32 registrationID) const;
    // The restored versions and the log folder, with the log stopped.
    bool removeLeftovers();

    CRegServer* const m_RegServer;
    mutable QMutex m_Mutex; // guards m_Registrations
    QList<quint32> m_Registrations;
};

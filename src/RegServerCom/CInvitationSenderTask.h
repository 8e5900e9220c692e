#pragma once

#include <QObject>

#include "core/CTask.h"

class CRegServer;

// A background task that belongs to the registration-server client.
class CRegServerTask : public CTask
{
public:
    CRegServerTask(CRegServer* regServer, int typeCode, const QString& name, const QString& description);

protected:
    // The task's own gate and the client online and logged in: what every
    // task that talks to the registration server waits for.
    bool checkOnlineAndLoggedIn(bool checkTimeLimit, bool yield, bool fromInsideRun);

    CRegServer* m_RegServer;
};

// Works through the stored registration-server jobs in row order while the
// client is online and logged in.
class CInvitationSenderTask : public QObject, public CRegServerTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 11;
    static constexpr qint64 kOwnerWaitMs = 30000;
    static constexpr qint64 kUnreachableWaitMs = 10000;
    static constexpr qint64 kFailedSendWaitMs = 300000;

    explicit CInvitationSenderTask(CRegServer* regServer);

    void performTask() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;

private:
    // Ends a run after the send stage: at once again when still runnable.
    void rescheduleIfRunnable(bool sendStage);
};

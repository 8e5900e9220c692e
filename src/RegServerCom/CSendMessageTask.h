#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

#include "RegServerCom/CInvitationSenderTask.h"

// Delivers the queued notification messages (tbl_notificationmessage) to
// their receivers, one request per registration server of the receivers.
// Receivers whose server could not be served stay in the row and are tried
// again ten minutes later; the row goes once every receiver was served.
class CSendMessageTask : public QObject, public CRegServerTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 19;
    static constexpr qint64 kRetryDelayMs = 600000;

    explicit CSendMessageTask(CRegServer* regServer);

    void performTask() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;

    // True when these receivers need no further attempt.
    bool sendNotificationEMail(uint type, const QString& regServerName, const QStringList& receivers,
                               const QString& subject, const QString& text);

    // The receiver names of a stored receivers text, in either form.
    static QStringList splitReceivers(const QString& text);
    // The receivers grouped by their registration server (empty: unknown).
    static QMap<QString, QStringList> groupByRegServer(const QStringList& receivers);
};

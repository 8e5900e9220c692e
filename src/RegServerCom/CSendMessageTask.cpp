/*
 * Works through the stored notification rows of the current registration. Each row's receivers are
 * split, grouped by registration server and sent group by group; the row is then deleted or cut
 * down to the receivers still waiting. What is left in the table is therefore the whole retry
 * state, and a later run simply starts from it.
 */
#include "RegServerCom/CSendMessageTask.h"

#include <QThread>

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CSendMessage.h"
#include "core/CNetworkState.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

CSendMessageTask::CSendMessageTask(CRegServer* regServer)
    : CRegServerTask(regServer, kTypeCode, QStringLiteral("CSendMessageTask"), QString())
{ }

bool CSendMessageTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    return checkOnlineAndLoggedIn(checkTimeLimit, yield, fromInsideRun);
}

// Text with the prefix is split at the long separator, other text at plain semicolons:
// ":.:a;,;b;c" gives "a" and "b;c", while "a; b;" gives "a" and "b". Names are trimmed and empty
// parts dropped, so a bare prefix gives no names.
QStringList CSendMessageTask::splitReceivers(const QString& text)
{
    const QLatin1String prefix(CSendMessage::kReceiversPrefix);
    const QStringList parts = text.startsWith(prefix)
        ? text.mid(prefix.size()).split(QLatin1String(CSendMessage::kReceiverSeparator))
        : text.split(QLatin1Char(';'));
    QStringList names;
    for (const QString& part : parts) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// A name without an address book entry has address ID 0 and goes into the group with the empty
// server name.
QMap<QString, QStringList> CSendMessageTask::groupByRegServer(const QStringList& receivers)
{
    QMap<QString, QStringList> groups;
    for (const QString& name : receivers) {
        const CUserAddress address = userManager()->getAddressByRegName(name);
        groups[address.getID() != 0 ? address.getRegServerName() : QString()].append(name);
    }
    return groups;
}

void CSendMessageTask::performTask()
{
    if (!m_RegServer)
        return;
    struct Row
    {
        quint32 id;
        uint type;
        QString receivers;
        QString subject;
        QString text;
    };
    // The rows are copied out first, so the query is closed before the loop below changes the same
    // table.
    QList<Row> rows;
    {
        CDBQuery query = CDBAPI().getNotificationMessages(m_RegServer->registrationID());
        while (query.next())
            rows.append(Row{query.getUInt(QStringLiteral("ID")), query.getUInt(QStringLiteral("Type")),
                            query.getString(QStringLiteral("Receivers")), query.getString(QStringLiteral("Subject")),
                            query.getString(QStringLiteral("MessageText"))});
    }
    bool retry = false;
    for (const Row& row : qAsConst(rows)) {
        // Rows not reached yet stay untouched in the table for a later run.
        if (QThread::currentThread()->isInterruptionRequested())
            break;
        QMap<QString, QStringList> groups = groupByRegServer(splitReceivers(row.receivers));
        // Served groups are erased during the walk, so what remains afterwards is exactly the
        // groups to retry.
        for (auto it = groups.begin(); it != groups.end();) {
            if (sendNotificationEMail(row.type, it.key(), it.value(), row.subject, row.text))
                it = groups.erase(it);
            else
                ++it;
        }
        if (!groups.isEmpty()) {
            retry = true;
            QStringList left;
            for (const QStringList& names : qAsConst(groups))
                left += names;
            // Only the unserved names are written back, so receivers already served do not get the
            // message a second time on the retry.
            const bool ok = CDBAPI().setNotificationReceivers(row.id, CSendMessage::receiversText(left));
            KX_ASSERT(ok);
        } else {
            const bool ok = CDBAPI().deleteRows(QStringLiteral("tbl_notificationmessage"), QStringLiteral("ID"), row.id);
            KX_ASSERT(ok);
        }
    }
    if (retry)
        scheduleIn(kRetryDelayMs);
}

bool CSendMessageTask::sendNotificationEMail(uint type, const QString& regServerName, const QStringList& receivers,
                                             const QString& subject, const QString& text)
{
    CRegistration registration;
    registration.setLogin(m_RegServer);
    registration.setRegServerByName(regServerName);
    QString failureList;
    const int result =
        registration.sendNotification(m_RegServer->getDistributor(), type, receivers, subject, text, nullptr, &failureList);
    if (result == 0)
        return true;
    LOG_CRITICAL << "Notification failed for: " << failureList.left(1024) << result;
    // The server knows these receivers will never be reached.
    return result == -2 || result == -8 || result == -1013;
}

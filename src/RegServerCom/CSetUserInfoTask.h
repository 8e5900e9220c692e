#pragma once

#include <atomic>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "RegServerCom/CInvitationSenderTask.h"

// Keeps the user's public profile and the profiles of the address book in
// step with the registration servers: publishes the interface language and
// the profile values changed here, and at an interval asks each server which
// users of the address book changed their public data, reloading those.
class CSetUserInfoTask : public QObject, public CRegServerTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 3;
    static constexpr int kMaxMarkedRows = 200;
    static constexpr int kMinRefreshSeconds = 300;
    static constexpr qint64 kNoSecretDelayMs = 600000;
    static constexpr qint64 kUnsupportedDelayMs = 3600000;
    static constexpr qint64 kRetryDelayMs = 60000;
    static constexpr qint64 kChangedMeanwhileDelayMs = 1000;
    static constexpr qint64 kBatchFailedDelayMs = 300000;
    static constexpr qint64 kNextBatchDelayMs = 5000;

    explicit CSetUserInfoTask(CRegServer* regServer);

    void performTask() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;

    // Asks the server which of the users changed their public data and
    // reloads them; false when the server must be asked again later.
    bool downloadUpdatedProfiles(const QString& regServerName, const QList<quint32>& addressIDs);

    // The values of one publication; a null value was not published.
    struct SPublished
    {
        quint64 pubMod = 0;
        QString language;
        QString values[6]; // initials, picture, name, e-mail, phone, mobile
    };
    // Stores the publication in one transaction of the login record;
    // committed tells whether it was stored, unchanged whether nothing
    // changed while it was being sent.
    void commitPublishedInfo(const SPublished& published, bool* committed, bool* unchanged);

    bool isCheckDue() const { return m_CheckDue; }
    QDateTime nextCheckTime() const { return m_NextCheckTime; }
    // Any thread: the next run starts a profile check cycle whatever the interval says.
    void requestProfileRefresh() { m_RefreshRequested.store(true); }

private:
    // Publishes what changed; false when the run ends here (next run set).
    bool publish(const QString& settingLanguage);
    void checkProfiles();

    // Only the task thread touches these.
    bool m_CheckDue = false;
    QDateTime m_NextCheckTime;
    std::atomic<bool> m_RefreshRequested{false};

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    // Lets the next run start a profile check cycle.
    void setNextCheckTime(const QDateTime& time) { m_NextCheckTime = time; }
};

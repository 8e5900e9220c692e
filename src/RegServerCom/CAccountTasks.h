#pragma once

#include <QList>
#include <QMutex>
#include <QString>

// What the account storage asks of the registration-server client's tasks and
// of the start-up object: the set-user-info task and the key-repository task
// to run at once, registrations to be wiped out, a new account language, the
// notice that the login status changed. Requests are passed to the running
// registration client's tasks and also counted and kept here, so that their
// moments can be checked.
class CAccountTasks
{
public:
    static CAccountTasks* instance();

    void scheduleSetUserInfo();
    void scheduleRegRepo();
    // Adds the registration to the wipe-out list (once) and schedules the task.
    void addWipeOut(int registrationID);
    // The translation manager's language change.
    void setLanguage(const QString& language);
    void notifyLoginStatusChanged();

    int setUserInfoCount() const;
    int regRepoCount() const;
    QList<int> wipeOutList() const;
    QStringList languages() const;
    int loginStatusNotices() const;
    // Forgets every request (for a fresh start of the client).
    void reset();

private:
    CAccountTasks() = default;

    mutable QMutex m_Mutex; // guards every member below
    int m_SetUserInfo = 0;
    int m_RegRepo = 0;
    int m_WipeOutScheduled = 0;
    QList<int> m_WipeOut;
    QStringList m_Languages;
    int m_LoginStatusNotices = 0;
};

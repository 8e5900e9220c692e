#pragma once

#include <QObject>

#include "CInviteMember.h"
#include "CPhrase.h"
#include "RegServerCom/CInvitationSenderTask.h"
#include "RegServerCom/CRegLookupPhrase.h"

// Works through the search texts queued at the registration-server client,
// one at a time, and answers each through the hub. A text whose server cannot
// be reached is tried again about a second later, three times in all.
class CInviteUserLookupTask : public QObject, public CRegServerTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 12;
    static constexpr qint64 kRetryDelayMs = 1000;

    explicit CInviteUserLookupTask(CRegServer* regServer);

    void performTask() override;

    // Result codes of a server that could not be reached.
    static bool isUnreachableCode(int code);

signals:
    void doInviteUserSearchDone(QString searchText, CPhrase error, CInviteMemberList members);

private:
    CRegLookupPhrase m_Lookup;
};

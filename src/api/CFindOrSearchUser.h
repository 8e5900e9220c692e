#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include "CInviteMember.h"
#include "CScopedConnection.h"
#include "CPhrase.h"
#include "api/Cont.h"
#include "core/CUserAddress.h"

// One user search of the API: answered from the address book when the text is
// the user name of an entry with an e-mail address, else by the registration
// servers through the user look-up task. The receiver gets the result once:
// the look-up's result for this object's own text (results for other texts
// searched at the same time are left to their own searches), or, when the
// object goes first, an empty result.
class CFindOrSearchUser : public QObject
{
    Q_OBJECT

public:
    using Result = QPair<CPhrase, QList<CUserAddress>>;
    using Receiver = std::function<void(const Result&)>;

    // Starts the search; an address-book answer reaches the receiver before
    // the constructor returns. A text that is blank after trimming starts
    // nothing: callers refuse it first.
    CFindOrSearchUser(const QString& text, Receiver receiver, QObject* parent);
    ~CFindOrSearchUser() override;

    const QString& searchText() const { return m_Text; }

    // A registration-server search result as the hub reports it.
    static QList<CUserAddress> toAddresses(const CInviteMemberList& members);

public slots:
    void onInviteUserSearchDone(QString searchString, CPhrase errorMessage, CInviteMemberList list);

private:
    void deliver(const Result& result);

    QString m_Text;
    Receiver m_Receiver;
    // Removed before this object's teardown: the hub lives on another thread.
    CScopedConnection m_SearchDone;
};

// The search as a step: run with a consumer, it makes a search object with
// the text as a child of the responder.
Cont<void, CFindOrSearchUser::Result> searchUserCont(const QString& text, QObject* responder);

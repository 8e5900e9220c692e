/*
 * Finds users for one text and hands the result to a receiver exactly once. The constructor either
 * answers from the address book or subscribes to the hub and queues a look-up, whose answer
 * arrives in onInviteUserSearchDone. All results pass through deliver(), which gives up the
 * receiver, so the destructor's empty result reaches only a search that is still unanswered.
 */
#include "CFindOrSearchUser.h"

#include <QPointer>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "core/CUserManager.h"

CFindOrSearchUser::CFindOrSearchUser(const QString& text, Receiver receiver, QObject* parent)
    : QObject(parent)
    , m_Text(text.trimmed())
    , m_Receiver(std::move(receiver))
{
    if (m_Text.isEmpty()) {
        LOG_WARNING << "user search without a text";
        return;
    }
    if (!isValidEmailAddress(m_Text)) {
        const CUserAddress known = userManager()->getAddressByRegName(m_Text);
        if (known.getID() != 0 && !known.getRegEmail().isEmpty()) {
            deliver(Result(CPhrase(), {known}));
            return;
        }
    }
    // Connected before the look-up is queued, so that a quick answer cannot be reported while
    // nobody listens.
    m_SearchDone = connect(CSwitchBoard::instance(), &CSwitchBoard::doInviteUserSearchDone, this,
                           &CFindOrSearchUser::onInviteUserSearchDone);
    KX_ASSERT(m_SearchDone.isConnected());
    regServer()->addUserLookup(m_Text);
}

CFindOrSearchUser::~CFindOrSearchUser()
{
    // The receiver guards its responder itself: a responder in destruction
    // is no longer reachable through it.
    deliver(Result());
}

QList<CUserAddress> CFindOrSearchUser::toAddresses(const CInviteMemberList& members)
{
    QList<CUserAddress> addresses;
    for (const CInviteMember& member : members) {
        QString server = member.memberRegServerName;
        // Only a member with a user name gets the default server; one known by e-mail address
        // alone keeps an empty server name.
        if (server.isEmpty() && !member.memberUserName.isEmpty())
            server = QLatin1String(CUserAddress::kDefaultRegServerName);
        addresses.append(CUserAddress(0, member.memberUserName, server, member.memberEMail,
                                      quint32(member.memberFlags)));
    }
    return addresses;
}

void CFindOrSearchUser::onInviteUserSearchDone(QString searchString, CPhrase errorMessage, CInviteMemberList list)
{
    // Another search's answer: that search takes it.
    if (searchString != m_Text || !m_Receiver)
        return;
    // Disconnecting and scheduling the deletion come before the delivery, because the receiver may
    // destroy this object.
    m_SearchDone.reset();
    deleteLater();
    deliver(Result(errorMessage, toAddresses(list)));
}

void CFindOrSearchUser::deliver(const Result& result)
{
    if (!m_Receiver)
        return;
    // Held in a local so that the function outlives this object if the call destroys it. The
    // member is cleared explicitly, since a moved-from std::function need not be empty.
    const Receiver receiver = std::move(m_Receiver);
    m_Receiver = nullptr;
    receiver(result);
}

Cont<void, CFindOrSearchUser::Result> searchUserCont(const QString& text, QObject* responder)
{
    // The step may run after the responder is gone; then no search starts and the consumer is not
    // called.
    const QPointer<QObject> parent(responder);
    return Cont<void, CFindOrSearchUser::Result>(
        [text, parent](const Cont<void, CFindOrSearchUser::Result>::Consumer& consumer) {
            if (!parent)
                return;
            new CFindOrSearchUser(text, consumer, parent.data());
        });
}

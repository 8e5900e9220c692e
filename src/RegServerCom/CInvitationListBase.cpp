/*
 * Builds the list of people to invite, settles who each entry stands for, and queues the
 * invitation jobs. addItem() creates a candidate through the concrete list, drops it if it is a
 * duplicate, and then either starts a server search or marks it resolved. onUserSearchDone() later
 * finds the candidate by its text and settles, replaces or removes it, so that text is the key
 * between a search and its entry. sendInvitation() turns one candidate into a stored job.
 */
#include "RegServerCom/CInvitationListBase.h"

#include <memory>

#include <QHash>

#include "CGlobal.h"
#include "RegServerCom/CInvitationMessage.h"
#include "RegServerCom/CRegServer.h"
#include "core/CUserManager.h"

// The text left in m_Text decides whether addItem() can start a search. A name found in the
// address book with an e-mail on record leaves none, so it is taken as it is; a known name without
// an e-mail keeps its text and can still be searched for.
CInvitationListItemBase::CInvitationListItemBase(const QString& text, const CUserAddress& address)
{
    const QString trimmed = text.trimmed();
    QString kept = trimmed;
    if (trimmed.isEmpty()) {
        m_Address = address;
    } else if (isValidEmailAddress(trimmed)) {
        m_Address = CUserAddress(0, QString(), QString(), trimmed);
    } else {
        const CUserAddress known = userManager()->getAddressByRegName(trimmed);
        if (known.getID() != 0) {
            m_Address = known;
            if (!known.getRegEmail().isEmpty())
                kept.clear();
        } else {
            // Until its search answers, a typed name stands for a user of the
            // login's own registration server: an invitation sent before then
            // must not go to the installation's default server.
            m_Address = CUserAddress(0, trimmed, regServer()->getRegServerName(), QString());
        }
    }
    if (!kept.isEmpty())
        m_Text = kept;
    else if (m_Address.getUserRegName().isEmpty())
        m_Text = address.getRegEmail();
}

void CInvitationListItemBase::setError(const CPhrase& error)
{
    m_Error.id = error.id;
    m_Error.argument = error.argument;
    m_Error.number = error.number;
    m_Error.withoutPeriod = false;
}

bool CInvitationListItem::sendInvitation(uint spaceID, int rights, const QString& invitationText,
                                         const QString& password)
{
    const CUserAddress& address = getAddress();
    // A record goes to the address book only when it has both a registration name and an e-mail; a
    // candidate known by one of them is just invited.
    if (!address.getUserRegName().isEmpty() && !address.getRegEmail().isEmpty()) {
        if (!userManager()->addOrUpdateAddress(address.getUserRegName(), address.getRegServerName(),
                                               address.getRegEmail(), CUserManager::eKeepOrVisible)) {
            // The invitation does not depend on the address book: it still goes out.
            LOG_CRITICAL << "Failed to update address book" << address.getUserRegName() << address.getRegEmail();
        }
    }
    auto job = QSharedPointer<CInvitationMessage>::create(spaceID, 0);
    job->invPassword = password;
    job->invMessage = invitationText;
    job->invOwnInvitation = false;
    job->invIsNewSpace = false;
    job->invRegisteredDevices = true;
    job->invFutureDevices = false;
    job->invUserEMail = address.getRegEmail();
    job->invUserName = address.getUserRegName();
    job->invRegServerName = address.getRegServerName();
    job->invUserRights = rights;
    // Success here means that the job is stored. Delivery happens later in the sender task, and a
    // failure there is reported by the job itself.
    if (!regServer()->addInvitationJob(job)) {
        LOG_CRITICAL << "Failed to queue the invitation of" << job->invUserName << job->invUserEMail;
        return false;
    }
    return true;
}

void CInvitationListBase::startLookup(const QString& text)
{
    regServer()->addUserLookup(text);
}

bool CInvitationListBase::matches(const CInvitationListItemBase& existing, const CInvitationListItemBase& added,
                                  bool lookUp) const
{
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const CUserAddress& old = existing.getAddress();
    const CUserAddress& now = added.getAddress();
    const QString& text = added.getText();
    // A searched text is compared with the other entry's text, name and e-mail. Without a search
    // the registration name alone decides, so two accounts that share one e-mail can both be
    // listed. The emptiness checks keep two blank fields from counting as equal.
    if (lookUp && !text.isEmpty()) {
        return same(existing.getText(), text) || same(old.getUserRegName(), text) || same(old.getRegEmail(), text)
            || (!now.getUserRegName().isEmpty() && same(old.getUserRegName(), now.getUserRegName()))
            || (!now.getRegEmail().isEmpty() && same(old.getRegEmail(), now.getRegEmail()));
    }
    return !now.getUserRegName().isEmpty() && same(old.getUserRegName(), now.getUserRegName());
}

CInvitationListItemBase* CInvitationListBase::addItem(const QString& text, bool lookUp, const CUserAddress& address)
{
    CInvitationListItemBase* const new_item = createItem(text, address);
    KX_ASSERT(new_item);
    if (!new_item)
        return nullptr;
    // Owns the candidate until it is known to be new, so a duplicate is deleted on the early
    // return; release() then hands it to the list.
    std::unique_ptr<CInvitationListItemBase> item(new_item);
    // The loop ends at the first null, so itemAt() must return null past the last index.
    for (int index = 0; CInvitationListItemBase* existing = itemAt(index); ++index) {
        if (matches(*existing, *item, lookUp))
            return nullptr;
    }
    CInvitationListItemBase* added = item.release();
    appendItem(added);
    if (lookUp && !added->getText().isEmpty())
        startLookup(added->getText());
    else
        added->setResolved(true);
    return added;
}

void CInvitationListBase::onUserSearchDone(const QString& searchText, const CPhrase& error,
                                           const CInviteMemberList& results)
{
    CInvitationListItemBase* item = nullptr;
    for (int index = 0; CInvitationListItemBase* candidate = itemAt(index); ++index) {
        // Unlike matches(), this comparison is case-sensitive: the search must report its text
        // just as startLookup() received it.
        if (candidate->getText() == searchText) {
            item = candidate;
            break;
        }
    }
    // The candidate may have left the list while the search ran; its result is then dropped.
    if (!item)
        return;
    // A failed search keeps the candidate listed but unresolved, with the error attached.
    if (error.id != 0) {
        item->setError(error);
        item->setResolved(false);
        return;
    }
    if (results.isEmpty()) {
        if (searchText.contains(QLatin1Char('@'))) {
            // Nobody has that address yet: it is invited by e-mail.
            item->setResolved(true);
        } else {
            userNotFound(searchText);
            removeItem(item);
        }
        return;
    }
    if (results.size() == 1) {
        const CInviteMember& found = results.at(0);
        item->setAddress(CUserAddress(0, found.memberUserName, found.memberRegServerName, found.memberEMail,
                                      quint32(found.memberFlags)));
        item->setResolved(true);
        return;
    }
    // Several accounts fit, so one candidate for each takes the place of the searched one.
    // removeItem() deletes the item, which must not be used after this.
    removeItem(item);
    // The addresses are counted before anything is added, so that the first account of a shared
    // address is flagged too. Three results with the addresses a, a and b give counts of 2 and 1,
    // and the first two get the flag.
    QHash<QString, int> perEmail;
    for (const CInviteMember& found : results)
        ++perEmail[found.memberEMail];
    for (const CInviteMember& found : results) {
        quint32 flags = quint32(found.memberFlags);
        if (perEmail.value(found.memberEMail) > 1)
            flags |= kDuplicateEmailFlag;
        const CUserAddress address(0, found.memberUserName, found.memberRegServerName, found.memberEMail, flags);
        // The empty text and the false flag prevent another search. An account already listed
        // gives null and is left as it was.
        if (CInvitationListItemBase* added = addItem(QString(), false, address)) {
            added->setAddress(address);
            added->setResolved(true);
        }
    }
}

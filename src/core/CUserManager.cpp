/*
 * Caches the address book of the current login and database file, and answers questions about
 * members of Spaces. The address methods share m_Addresses and its two indexes under m_Mutex, and
 * checkCacheKey drops them when login or file changes. addOrUpdateAddress and updateAddressProfile
 * write the row first, then the cached record, then emit a signal. Member queries read one Space
 * through CMemberSpaceReader; those that call getAddress do so after its lock is gone. Locks are
 * taken in the order database, Space, mutex, and that order must hold in new code.
 */
#include "core/CUserManager.h"

#include <QMutexLocker>
#include <QScopedPointer>

#include "CGlobal.h"
#include "CLockOrder.h"
#include "CLocking.h"
#include "CSettings.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "core/CSpace.h"
#include "core/CSpaceDeviceTable.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserDevice.h"
#include "core/IBackupHook.h"
#include "core/ILoginDataHook.h"
#include "core/IUserDirectoryHook.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDataBase.h"

namespace {

// Holds the process-wide database write lock for a scope.
class CAddressBookWriteLock
{
public:
    // Declare this guard before the QMutexLocker, as the functions below do: locals are destroyed
    // in reverse, so the mutex is given up first and the database lock last.
    CAddressBookWriteLock() { CLocking::lockDatabaseForWrite(); }
    ~CAddressBookWriteLock() { CLocking::unlockDatabase(); }
    CAddressBookWriteLock(const CAddressBookWriteLock&) = delete;
    CAddressBookWriteLock& operator=(const CAddressBookWriteLock&) = delete;
};

// Names and e-mail addresses come from peers and servers: bounded.
bool addressValuesFit(const QString& userRegName, const QString& regServerName, const QString& regEmail)
{
    // The limits are inclusive and count UTF-16 units: a user name of 256 units passes, one of 257
    // is refused.
    return userRegName.size() <= CUserAddress::kMaxNameLength &&
           regServerName.size() <= CUserAddress::kMaxNameLength && regEmail.size() <= CUserAddress::kMaxEmailLength;
}

QString addressWithServerDefault(const QString& userRegName, const QString& regServerName)
{
    // Only an entry with a user name gets the default server. "anna" with an empty server yields
    // kDefaultRegServerName, while an e-mail-only entry keeps its empty server.
    if (!userRegName.isEmpty() && regServerName.isEmpty())
        return QLatin1String(CUserAddress::kDefaultRegServerName);
    return regServerName;
}

} // namespace

CUserManager::CUserManager()
{
    // The signals are emitted while m_Mutex and often the database lock are held. Queued
    // connections make the hub's part run later from its event loop instead of inside the emitting
    // call, where it could call back into this class.
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connect_result =
        static_cast<bool>(connect(this, &CUserManager::doUserAdded, hub, &CSwitchBoard::doUserAdded,
                                  Qt::QueuedConnection));
    // The connect call stands left of the && so that it runs even when an earlier one failed; the
    // other way round, short-circuiting would skip it.
    connect_result = static_cast<bool>(connect(this, &CUserManager::doUserRemoved, hub,
                                               &CSwitchBoard::doUserRemoved, Qt::QueuedConnection)) &&
                     connect_result;
    connect_result = static_cast<bool>(connect(this, &CUserManager::doAddressAdded, hub,
                                               &CSwitchBoard::doAddressAdded, Qt::QueuedConnection)) &&
                     connect_result;
    connect_result = static_cast<bool>(connect(this, &CUserManager::doAddressUpdated, hub,
                                               &CSwitchBoard::doAddressUpdated, Qt::QueuedConnection)) &&
                     connect_result;
    KX_ASSERT(connect_result);
}

CUserManager::~CUserManager() = default;

void CUserManager::checkCacheKey() const
{
    // The caller must hold m_Mutex, since this may replace the mutable cache members. It must also
    // run before an iterator or reference into m_Addresses is taken, because a changed key clears
    // the container.
    const quint32 registration = LoginData::registrationID();
    const QString database = CDataBase::databaseFilePath();
    if (registration == m_CacheRegistration && database == m_CacheDatabase)
        return;
    // Another login or another database file: nothing cached applies.
    m_Addresses.clear();
    // With m_Addresses just cleared this empties both indexes, so no lookup can return the ID of
    // an entry from the previous login.
    rebuildIndex();
    m_CacheRegistration = registration;
    m_CacheDatabase = database;
    m_BookLoaded = false;
}

void CUserManager::indexAddress(const CUserAddress& address) const
{
    // An entry goes into exactly one index: by name if it has a user name, else by case-folded
    // e-mail. An e-mail lookup through the index therefore finds only entries without a user name.
    const quint32 id = address.getID();
    if (!address.getUserRegName().isEmpty()) {
        // operator[] creates a missing slot as 0, which no stored entry uses as its ID. With
        // duplicates the lowest ID wins whatever the insertion order: entries 12 and 7 of the same
        // name leave 7 in the slot.
        quint32& slot = m_ByName[address.getUserRegName()];
        if (slot == 0 || id < slot)
            slot = id;
        return;
    }
    quint32& slot = m_ByEmail[address.getRegEmail().toCaseFolded()];
    if (slot == 0 || id < slot)
        slot = id;
}

void CUserManager::rebuildIndex() const
{
    // Needed whenever a cached name or e-mail may have changed, because indexAddress only adds or
    // lowers slots and would leave the old key pointing at the entry.
    m_ByName.clear();
    m_ByEmail.clear();
    for (const CUserAddress& address : qAsConst(m_Addresses))
        indexAddress(address);
}

// ---- Address book -------------------------------------------------------

void CUserManager::loadAddressBook()
{
    // Both locks stay held to the end, also through addSelf, which takes them again in
    // addOrUpdateAddress. They therefore have to be recursive for the same thread.
    CAddressBookWriteLock database;
    QMutexLocker locker(&m_Mutex);
    // Records the current login and file as the cache's key before the rows are read. Otherwise
    // the next checkCacheKey could see a stale key and throw the freshly loaded book away.
    checkCacheKey();
    m_Addresses.clear();
    const QString self = LoginData::userName();
    bool foundSelf = false;
    CDBQuery rows = CDBAPI().getAddressBook(LoginData::registrationID());
    while (rows.next()) {
        CUserAddress address;
        address.loadFromDB(rows);
        if (address.getID() == 0)
            continue;
        // The test for an empty own name keeps an e-mail-only row, whose user name is empty too,
        // from being taken for the local user.
        foundSelf = foundSelf || (!self.isEmpty() && address.getUserRegName() == self);
        m_Addresses.insert(address.getID(), address);
        emit doAddressUpdated(address.getID());
    }
    // The loop fills only m_Addresses. The indexes must be ready before addSelf, whose search for
    // an existing entry goes through them.
    rebuildIndex();
    m_BookLoaded = true;
    if (!foundSelf)
        addSelf();
}

bool CUserManager::addSelf()
{
    const QString self = LoginData::userName();
    // Without a registration or a user name there is no own entry to make; loadAddressBook ignores
    // this result and keeps the book as loaded.
    if (LoginData::loginStatus() == ILoginDataHook::eNotRegistered || self.isEmpty())
        return false;
    const QString email = IUserDirectoryHook::hook()->loginProfile().email;
    if (!addOrUpdateAddress(self, LoginData::regServerName(), email, eMakeVisible)) {
        LOG_CRITICAL << "Failed to add self to address book" << self;
        return false;
    }
    return true;
}

quint32 CUserManager::findAddressIDLocked(const QString& userRegName, const QString& regEmail) const
{
    // Expects m_Mutex to be held already. A given user name decides alone: when it is unknown the
    // result is 0, even if an entry with the same e-mail exists.
    checkCacheKey();
    if (!userRegName.isEmpty())
        return m_ByName.value(userRegName, 0);
    return m_ByEmail.value(regEmail.toCaseFolded(), 0);
}

quint32 CUserManager::findAddressID(const QString& userRegName, const QString& regEmail) const
{
    QMutexLocker locker(&m_Mutex);
    return findAddressIDLocked(userRegName, regEmail);
}

quint32 CUserManager::findAddressIDByUserID(quint64 userID) const
{
    KX_ASSERT(userID);
    if (userID == 0)
        return 0;
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    // User IDs have no index, so this walks the whole cache. They are compared with the ID held in
    // each profile, not with the address ID that is returned.
    for (auto it = m_Addresses.cbegin(); it != m_Addresses.cend(); ++it) {
        if (it->getUserID() == userID)
            return it.key();
    }
    return 0;
}

bool CUserManager::addOrUpdateAddress(const QString& userRegName, const QString& regServerName,
                                      const QString& regEmail, int visibility, quint32* addressID, bool* written,
                                      bool backup, bool noInsert, const QString& publicSecret)
{
    // An entry needs a user name or an e-mail address, as these are the keys it is found by. This
    // return comes before the outputs are reset, so both keep the caller's values.
    if (userRegName.isEmpty() && regEmail.isEmpty()) {
        const QString& user_reg_name = userRegName;
        const QString& user_reg_email = regEmail;
        KX_ASSERT(!user_reg_name.isEmpty() || !user_reg_email.isEmpty());
        return false;
    }
    if (addressID)
        *addressID = 0;
    if (written)
        *written = false;
    if (!addressValuesFit(userRegName, regServerName, regEmail)) {
        LOG_WARNING << "Refused an over-long address-book entry";
        return false;
    }
    CAddressBookWriteLock database;
    QMutexLocker locker(&m_Mutex);
    // From here addressID holds the entry found, also when the update below fails. For an unknown
    // entry it stays 0 until the insert has succeeded.
    const quint32 found = findAddressIDLocked(userRegName, regEmail);
    if (addressID)
        *addressID = found;

    bool refresh = false;
    quint32 id = found;
    if (found != 0) {
        // Taken by value on purpose: the comparisons below, also those after the cached record has
        // been changed, need the old values. The second copy tries out the new secret without
        // touching the cache.
        const CUserAddress cached = m_Addresses.value(found);
        CUserAddress copy(cached);
        // An empty argument means "keep what is stored", so this method cannot blank a name,
        // server or e-mail address.
        const QString name = userRegName.isEmpty() ? cached.getUserRegName() : userRegName;
        const QString server = regServerName.isEmpty() ? cached.getRegServerName() : regServerName;
        const QString email = regEmail.isEmpty() ? cached.getRegEmail() : regEmail;
        quint32 flags = cached.getAddressFlags();
        // Other visibility values leave the bit as it is. For example, flags 0x5 (invisible and to
        // be checked) become 0x4 with eMakeVisible and stay 0x5 with eMakeInvisible.
        if (visibility == eMakeVisible)
            flags &= ~quint32(CUserAddress::A_Invisible);
        else if (visibility == eMakeInvisible)
            flags |= CUserAddress::A_Invisible;
        // Works on the copy. Only a secret that really changed, in a record that can be fetched
        // from the server, asks for the profile to be loaded again.
        const bool secretChanged = copy.setPublicSecret(publicSecret);
        if (secretChanged && copy.isRefreshable())
            flags |= CUserAddress::A_CheckForModification;
        // Nothing differs, so no statement runs and no signal goes out. The result is true while
        // written stays false, which is how a caller tells "already right" from "stored".
        if (name == cached.getUserRegName() && server == cached.getRegServerName() &&
            email == cached.getRegEmail() && !secretChanged && flags == cached.getAddressFlags())
            return true;
        const int flagWord = int(flags);
        const QString profile = copy.profileToXml();
        // A failed statement leaves before the cache is touched, so the cached record still
        // matches its row.
        if (!CDBAPI().updateAddress(found, name, server, email, &flagWord, &profile))
            return false;
        CUserAddress& updated = m_Addresses[found];
        updated.m_UserRegName = name;
        updated.m_RegServerName = addressWithServerDefault(name, server);
        updated.m_RegEmail = email;
        updated.m_AddressFlags = flags;
        // Repeats on the cached record what was tried on the copy; both started from the same
        // values, so the result equals the profile just written.
        updated.setPublicSecret(publicSecret);
        if (name != cached.getUserRegName() || email != cached.getRegEmail())
            rebuildIndex();
        refresh = secretChanged && updated.isRefreshable();
        emit doAddressUpdated(found);
    } else {
        // An unknown entry is no error for a caller that only wants known ones updated: true is
        // returned, with addressID 0 and written false.
        if (noInsert)
            return true;
        // eKeepOrInvisible differs from eMakeInvisible only for existing entries: it leaves their
        // bit alone, but creates a new entry invisible.
        const quint32 flags =
            (visibility == eMakeInvisible || visibility == eKeepOrInvisible) ? quint32(CUserAddress::A_Invisible) : 0;
        CUserAddress address(0, userRegName, regServerName, regEmail, flags);
        const bool secretChanged = address.setPublicSecret(publicSecret);
        // Set without storing, since the record has ID 0 and no row yet; the flag reaches the
        // database with the insert below.
        if (address.isRefreshable())
            address.setAddressFlag(CUserAddress::A_CheckForModification, false);
        // The database supplies the ID. An insert that reports success but leaves id at 0 is
        // treated as failed, because 0 means "no address" throughout.
        if (!CDBAPI().insertAddress(LoginData::registrationID(), address.getUserRegName(),
                                    address.getRegServerName(), address.getRegEmail(),
                                    int(address.getAddressFlags()), address.profileToXml(), &id) ||
            id == 0)
            return false;
        CUserAddress stored(address);
        stored.m_ID = id;
        m_Addresses.insert(id, stored);
        // One new entry can be added to the index directly; a full rebuild is needed only when an
        // existing key changes.
        indexAddress(stored);
        if (addressID)
            *addressID = id;
        refresh = secretChanged && stored.isRefreshable();
        emit doAddressAdded(id);
    }
    if (refresh) {
        IUserDirectoryHook::hook()->requestProfileRefresh();
    }
    if (written)
        *written = true;
    // The mutex hold of this call ends before the backup is written. The database lock lasts until
    // the function returns.
    locker.unlock();
    if (backup)
        writeBackup();
    return true;
}

void CUserManager::writeBackup()
{
    // The address book is part of the backup of Spaces and servers: the file
    // of this run is rewritten rather than a new one made.
    if (!settings()->getBool(ESetting::PerformBackup))
        return;
    IBackupHook::hook()->writeBackup(true);
}

bool CUserManager::updateKnownAddress(const QString& userRegName, const QString& regEmail)
{
    // The arguments after eMakeVisible say: no outputs, no backup, no insert, no secret. A user
    // not in the book is left out and still gives true; a known one becomes visible.
    return addOrUpdateAddress(userRegName, LoginData::regServerName(), regEmail, eMakeVisible, nullptr, nullptr,
                              false, true, QString());
}

bool CUserManager::updateAddressProfile(quint32 addressID, const QString& publicSecret)
{
    KX_ASSERT(addressID);
    if (addressID == 0)
        return false;
    CAddressBookWriteLock database;
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    auto it = m_Addresses.find(addressID);
    if (it == m_Addresses.end())
        return false;
    // The secret is tried on a copy first, so that an unchanged or malformed text returns true
    // without a statement, and a failed update leaves the cached record alone.
    CUserAddress copy(*it);
    if (!copy.setPublicSecret(publicSecret))
        return true;
    const QString profile = copy.profileToXml();
    if (!CDBAPI().updateAddress(addressID, copy.getUserRegName(), copy.getRegServerName(), copy.getRegEmail(),
                                nullptr, &profile))
        return false;
    it->setPublicSecret(publicSecret);
    emit doAddressUpdated(addressID);
    return true;
}

bool CUserManager::refreshAddressProfile(quint32 addressID)
{
    KX_ASSERT(addressID);
    if (addressID == 0)
        return false;
    // Works on a copy of the record in three steps: copy it under the mutex, ask the server with
    // no lock held, then take the locks again and put the result into the cache.
    CUserAddress address;
    {
        QMutexLocker locker(&m_Mutex);
        checkCacheKey();
        auto it = m_Addresses.constFind(addressID);
        if (it == m_Addresses.cend())
            return false;
        address = *it;
    }
    // The profile comes from the registration server: no lock is held while
    // waiting for its answer. What it changes (the profile, the check flag)
    // is stored in its row on the way, and then in the book.
    bool changed = false;
    const bool answered = address.loadUserProfile(&changed);
    CAddressBookWriteLock database;
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    // Searched for again, because login or cache may have changed during the wait. If the entry is
    // gone, the result still tells whether the server answered.
    auto it = m_Addresses.find(addressID);
    if (it == m_Addresses.end())
        return answered;
    *it = address;
    if (changed) {
        rebuildIndex(); // the e-mail may have changed
        emit doAddressUpdated(addressID);
    }
    return answered;
}

bool CUserManager::lookUpUser(const QString& userName, quint32* addressID)
{
    KX_ASSERT(!userName.isEmpty());
    quint32 id = 0;
    if (userName.isEmpty()) {
        if (addressID)
            *addressID = 0;
        return false;
    }
    // A name already in the book ends the search here, without a question to the server. An
    // unknown name gives an empty record, so addressID becomes 0 for the failures below.
    const CUserAddress known = getAddressByRegName(userName);
    id = known.getID();
    if (addressID)
        *addressID = id;
    if (id != 0 && known.getUserRegName() == userName)
        return true;

    QList<CUserLookupEntry> entries;
    const int error = IUserDirectoryHook::hook()->lookUpUser(userName, &entries);
    // Only a single entry with exactly the requested name counts. No entry, two entries, or one
    // that differs merely in letter case is a failure, and the book is not changed.
    if (error != IUserDirectoryHook::eOk || entries.size() != 1 || entries.first().userRegName != userName) {
        LOG_CRITICAL << QStringLiteral("Failed to lookup user: %1 Error: %2").arg(userName).arg(error);
        return false;
    }
    const CUserLookupEntry& entry = entries.first();
    if (entry.userRegName.isEmpty() || entry.regEmail.isEmpty())
        return false;
    // Takes over the server's wish about visibility and overwrites id, first with 0 and then with
    // the new or existing entry's ID.
    if (!addOrUpdateAddress(entry.userRegName, entry.regServerName, entry.regEmail,
                            entry.invisible ? eMakeInvisible : eMakeVisible, &id)) {
        LOG_CRITICAL << "Failed to update address book" << entry.userRegName << entry.regServerName
                     << entry.regEmail;
        return false;
    }
    if (addressID)
        *addressID = id;
    return id != 0;
}

bool CUserManager::lookUpMasterUser(quint32* addressID)
{
    const QString master = settings()->getString(ESetting::MasterUser);
    return !master.isEmpty() && lookUpUser(master, addressID);
}

void CUserManager::setAddressFlag(quint32 addressID, quint32 flag)
{
    changeAddressFlag(addressID, flag, true);
}

void CUserManager::unsetAddressFlag(quint32 addressID, quint32 flag)
{
    changeAddressFlag(addressID, flag, false);
}

void CUserManager::changeAddressFlag(quint32 addressID, quint32 flag, bool set)
{
    if (addressID == 0)
        return;
    CAddressBookWriteLock database;
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    auto it = m_Addresses.find(addressID);
    if (it == m_Addresses.end())
        return;
    // With store set, the row is written first and the bit changes only if that worked. A bit
    // already as asked, or a failed statement, gives false and so no signal.
    const bool changed = set ? it->setAddressFlag(flag, true) : it->unsetAddressFlag(flag, true);
    if (changed)
        emit doAddressUpdated(addressID);
}

void CUserManager::markAddressesForModificationCheck()
{
    CAddressBookWriteLock database;
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    // Changes the cached flags only. The rows are handled by the one statement after the loop
    // instead of one per address, and no update signal is emitted.
    for (CUserAddress& address : m_Addresses) {
        if (!(address.getAddressFlags() & CUserAddress::A_Invisible))
            address.setAddressFlag(CUserAddress::A_CheckForModification, false);
    }
    CDBAPI().markAddressesOfRegistration(LoginData::registrationID());
}

bool CUserManager::makeSpaceAddressesVisible(quint32 spaceID)
{
    if (!spaceManagerExists())
        return false;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    QList<quint32> addresses;
    {
        // The Space lock is let go before the map's mutex is taken.
        CSpaceLocker locker(space.data(), 1, __LINE__, __FILE__);
        // Only IDs are collected here. Clearing the flag writes to the database, whose lock must
        // come before a Space's, so that waits until the Space is unlocked.
        for (const CSpaceUser* user : space->getUsers()) {
            const quint32 status = user->getUserStatus();
            if (user->getAddressID() != 0 && status != CSpaceUser::U_INACTIVE && status != CSpaceUser::U_KICKED &&
                status != CSpaceUser::U_NOT_IN_SPACE)
                addresses << user->getAddressID();
        }
    }
    for (quint32 id : qAsConst(addresses))
        unsetAddressFlag(id, CUserAddress::A_Invisible);
    return true;
}

CUserAddress CUserManager::getAddress(quint32 addressID) const
{
    // Members without an address (ID 0) ask too: an empty record, no alarm.
    if (addressID == 0)
        return CUserAddress();
    {
        QMutexLocker locker(&m_Mutex);
        checkCacheKey();
        auto it = m_Addresses.constFind(addressID);
        if (it != m_Addresses.cend())
            return *it;
        // Under a Space's lock no statement may run: the database lock comes
        // first. The program loads the book before any Space opens.
        if (m_BookLoaded || CLockOrder::holdsSpaceLock())
            return CUserAddress();
    }
    // Before the book of this login was loaded, a row stored meanwhile is
    // read through from the database.
    CUserAddress address;
    // Reached only while the book is not loaded and the thread holds no Space lock. The mutex is
    // already free, and the row is not put into the cache, so each such call reads again.
    CDBQuery row = CDBAPI().selectRowsOfSpace(QStringLiteral("tbl_addressbook"), QStringLiteral("ID"), addressID,
                                              QString(), 0, 0);
    // The row is selected by ID alone, so its registration is compared here; an entry of another
    // login gives an empty record.
    if (row.next() && row.getUInt(QStringLiteral("RegistrationID")) == LoginData::registrationID())
        address.loadFromDB(row);
    return address;
}

CUserAddress CUserManager::getAddressByRegName(const QString& userRegName) const
{
    KX_ASSERT(!userRegName.isEmpty());
    if (userRegName.isEmpty())
        return CUserAddress();
    QMutexLocker locker(&m_Mutex);
    // One hold of the mutex covers both the index lookup and the read of the record, so the ID
    // cannot go stale in between.
    const quint32 id = findAddressIDLocked(userRegName, QString());
    return id == 0 ? CUserAddress() : m_Addresses.value(id);
}

CUserAddress CUserManager::getAddressByEmail(const QString& regEmail) const
{
    KX_ASSERT(!regEmail.isEmpty());
    if (regEmail.isEmpty())
        return CUserAddress();
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    // Scans the whole cache rather than using m_ByEmail, which holds only entries without a user
    // name. This way an address belonging to a registered user is found as well.
    for (const CUserAddress& address : qAsConst(m_Addresses)) {
        if (address.getRegEmail().compare(regEmail, Qt::CaseInsensitive) == 0)
            return address;
    }
    return CUserAddress();
}

QString CUserManager::getAddressFullName(quint32 addressID) const
{
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    auto it = m_Addresses.constFind(addressID);
    return it == m_Addresses.cend() ? QString() : it->getFullName();
}

QString CUserManager::getDisplayNameForRegName(const QString& userRegName, const QString& fallback) const
{
    if (userRegName.isEmpty())
        return fallback;
    // The address book comes first. For an unknown user the fallback is used only if the user name
    // is a generated placeholder; an ordinary unknown name is shown as it is, even when a fallback
    // was given.
    const CUserAddress address = getAddressByRegName(userRegName);
    if (address.getID() != 0)
        return address.getDisplayName();
    if (!fallback.isEmpty() && isPlaceholderUserName(userRegName))
        return fallback;
    return userRegName;
}

QList<quint32> CUserManager::getAddressIDs() const
{
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    return m_Addresses.keys();
}

QList<CUserAddress> CUserManager::getAddresses() const
{
    QMutexLocker locker(&m_Mutex);
    checkCacheKey();
    return m_Addresses.values();
}

QList<CUserAddress> CUserManager::getVisibleAddresses(const QString& filter) const
{
    // Copies are collected under the mutex, so the name filter can run after it is released.
    // Matching ignores letter case and looks at the display name only.
    QList<CUserAddress> visible;
    {
        QMutexLocker locker(&m_Mutex);
        checkCacheKey();
        for (const CUserAddress& address : qAsConst(m_Addresses)) {
            if (!(address.getAddressFlags() & CUserAddress::A_Invisible))
                visible << address;
        }
    }
    // Display names read the Spaces: filtered without the mutex held.
    if (filter.isEmpty())
        return visible;
    QList<CUserAddress> matching;
    for (const CUserAddress& address : qAsConst(visible)) {
        if (address.getDisplayName().contains(filter, Qt::CaseInsensitive))
            matching << address;
    }
    return matching;
}

void CUserManager::getMemberNamesOfAddress(quint32 addressID, QStringList& names) const
{
    if (addressID == 0 || !spaceManagerExists())
        return;
    CSpaceIterator spaces = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    // Each Space comes back locked, and the unlocker releases it at the end of every pass, also on
    // continue. Names are added to what the list already holds, without duplicates.
    while (spaces.next(space, 1, __FILE__, __LINE__)) {
        CSpaceUnlocker unlocker(space);
        const CSpaceUser* user = space->getUserByAddressID(addressID);
        if (!user)
            continue;
        const QString name = user->getMetaName();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
}

// ---- Members of a Space ---------------------------------------------------

namespace {

// The Space read-locked for the scope; null when it does not exist.
class CMemberSpaceReader
{
public:
    explicit CMemberSpaceReader(quint32 spaceID)
    {
        // The unlocker is made only for a Space that was found. Test the reader as a bool before
        // using the arrow, which does not check for null.
        if (spaceManagerExists())
            m_Space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
        if (m_Space)
            m_Unlocker.reset(new CSpaceUnlocker(m_Space));
    }
    CSpace* operator->() const { return m_Space.data(); }
    explicit operator bool() const { return !m_Space.isNull(); }

private:
    // The order of these two members matters: they are destroyed in reverse, so the lock is
    // released while this pointer still keeps the Space alive.
    QSharedPointer<CSpace> m_Space;
    QScopedPointer<CSpaceUnlocker> m_Unlocker;
};

} // namespace

bool CUserManager::getMemberUserName(quint32 spaceID, quint32 userID, QString& userName) const
{
    CMemberSpaceReader space(spaceID);
    // The user belongs to the Space and may be used only while the reader lives, hence the name is
    // copied out before returning. On failure userName keeps its old value.
    const CSpaceUser* user = space ? space->getUser(userID) : nullptr;
    if (!user)
        return false;
    userName = user->getUserRegName();
    return true;
}

bool CUserManager::getMemberDisplayName(quint32 spaceID, quint32 userID, QString& displayName) const
{
    CMemberSpaceReader space(spaceID);
    const CSpaceUser* user = space ? space->getUser(userID) : nullptr;
    if (!user)
        return false;
    displayName = user->getDisplayName(spaceID);
    return true;
}

QString CUserManager::getMemberDisplayNameText(quint32 spaceID, quint32 userID) const
{
    QString name;
    return getMemberDisplayName(spaceID, userID, name) ? name : QString();
}

bool CUserManager::getUserIDByRegName(quint32 spaceID, const QString& userRegName, quint32& userID) const
{
    userID = 0;
    CMemberSpaceReader space(spaceID);
    const CSpaceUser* user = space ? space->getUserByRegName(userRegName) : nullptr;
    if (!user)
        return false;
    userID = user->getID();
    return true;
}

bool CUserManager::getActiveUserNames(quint32 spaceID, QList<QPair<QString, QString>>& names) const
{
    // The address book may read the database, whose lock comes before the
    // Space's: the members are listed under the Space lock, their servers
    // looked up after it.
    QList<QPair<QString, quint32>> active;
    {
        CMemberSpaceReader space(spaceID);
        if (!space)
            return false;
        for (const CSpaceUser* user : space->getUsers()) {
            if (user->getUserStatus() == CSpaceUser::U_ACTIVE)
                active << qMakePair(user->getUserRegName(), user->getAddressID());
        }
    }
    for (const auto& member : active) {
        // A member without an address (ID 0) or with no server on record gets the login's own
        // server. The pairs are appended; the list is not cleared first.
        const QString server = getAddress(member.second).getRegServerName();
        names << qMakePair(member.first, server.isEmpty() ? LoginData::regServerName() : server);
    }
    return true;
}

bool CUserManager::getUserIDByDeviceID(quint32 spaceID, quint32 deviceID, quint32& userID) const
{
    userID = 0;
    CMemberSpaceReader space(spaceID);
    KX_ASSERT(space);
    const CSpaceUser* user = space ? space->getUserByDeviceID(deviceID) : nullptr;
    if (!user)
        return false;
    userID = user->getID();
    return true;
}

QString CUserManager::getUserNameForDevice(quint32 spaceID, quint32 deviceID) const
{
    if (deviceID == 0)
        return QString();
    CMemberSpaceReader space(spaceID);
    if (!space)
        return QString();
    // Goes from the local device ID to the global ID, from there through the Space's device table
    // to the member, and then to the display name. A gap at any step gives an empty string.
    const QString globalID = space->getDeviceGlobalID(deviceID);
    CDeviceMember member;
    if (globalID.isEmpty() || !space->findDeviceMember(globalID, &member))
        return QString();
    const CSpaceUser* user = space->getUser(member.userID);
    return user ? user->getDisplayName(spaceID) : QString();
}

QString CUserManager::getDisplayNameByRegName(quint32 spaceID, const QString& userRegName) const
{
    {
        // The inner scope ends the Space lock before the address book is asked, as display names
        // may read Spaces themselves. With no fallback passed on, an unknown user is shown by the
        // user name.
        CMemberSpaceReader space(spaceID);
        const CSpaceUser* user = space ? space->getUserByRegName(userRegName) : nullptr;
        if (user)
            return user->getDisplayName(spaceID);
    }
    return getDisplayNameForRegName(userRegName, QString());
}

bool CUserManager::findDeviceByGlobalID(quint32 spaceID, const QString& deviceGlobalID, CUserDevice* device) const
{
    CMemberSpaceReader space(spaceID);
    if (!space || deviceGlobalID.isEmpty())
        return false;
    // Searches the members' own device records, not the device table. The match is copied, since
    // the pointer is good only under the Space lock; pass null to test for existence alone.
    for (const CSpaceUser* user : space->getUsers()) {
        const CUserDevice* found = user->getDeviceByGlobalID(deviceGlobalID);
        if (found) {
            if (device)
                *device = *found;
            return true;
        }
    }
    return false;
}

bool CUserManager::getUserNameForDeviceGlobalID(quint32 spaceID, const QString& deviceGlobalID,
                                                QString& userName) const
{
    if (deviceGlobalID.isEmpty())
        return false;
    CMemberSpaceReader space(spaceID);
    CDeviceMember member;
    if (!space || !space->findDeviceMember(deviceGlobalID, &member))
        return false;
    const CSpaceUser* user = space->getUser(member.userID);
    if (!user)
        return false;
    userName = user->getUserRegName();
    return true;
}

bool CUserManager::findUserNameByDeviceGlobalID(int spaceID, const QString& deviceGlobalID, QString& userName) const
{
    // The sign is checked before the cast, which would turn -1 into 4294967295 and look for a
    // Space of that number.
    return spaceID > 0 && getUserNameForDeviceGlobalID(quint32(spaceID), deviceGlobalID, userName);
}

CUserAddress CUserManager::getAddressOfDevice(quint32 spaceID, quint32 deviceID) const
{
    quint32 addressID = 0;
    {
        // Only the address ID is read under the Space lock. getAddress may run a statement, which
        // it does not do while a Space is locked.
        CMemberSpaceReader space(spaceID);
        const CSpaceUser* user = space ? space->getUserByDeviceID(deviceID) : nullptr;
        addressID = user ? user->getAddressID() : 0;
    }
    return addressID == 0 ? CUserAddress() : getAddress(addressID);
}

bool CUserManager::setMemberRights(quint32 spaceID, quint32 userID, quint32 rights)
{
    if (!spaceManagerExists())
        return false;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space)
        return false;
    CSpaceUnlocker unlocker(space);
    CSpaceUser* user = space->getUser(userID);
    // A member who is not in the Space leaves nothing to change and counts as success; a missing
    // Space is a failure.
    if (!user)
        return true;
    const quint32 localRights = quint32(space->getLocalUserRights());
    const bool isLocal = userID == space->getLocalUser();
    // A local administrator cannot change their own rights here, whatever the new word is. The
    // whole mask is compared, so holding just some of its bits does not count.
    if (isLocal && (localRights & CRightMap::eAdministrator) == CRightMap::eAdministrator && rights != localRights)
        return false;
    // The same rule as for rights arriving from other members: only a holder
    // of the change-rights bit, and only a word it may hand on.
    if (!isLocal || rights != localRights) {
        if (!(localRights & CRightMap::eMemberChangeRights) ||
            !CRightMap(QString()).getAssignableRoles(localRights).contains(rights)) {
            LOG_WARNING << "Refused to set member rights:" << spaceID << userID << Qt::hex << rights;
            return false;
        }
    }
    if (!user->setUserRights(space.data(), true, CRightMap::ERightFlags(int(rights))))
        return false;
    unlocker.release();
    if (space->canSync())
        space->scheduleMessageBuilderTask();
    return true;
}

bool CUserManager::setMemberMetaData(quint32 spaceID, quint32 userID, const CUserContact& contact)
{
    if (!spaceManagerExists())
        return false;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space)
        return false;
    CSpaceUnlocker unlocker(space);
    CSpaceUser* user = space->getUser(userID);
    if (!user)
        return true;
    const bool ok =
        user->setContactMetaData(space.data(), contact.name, contact.email, contact.phone, contact.mobile, contact.notes);
    // Released before the builder task is scheduled, as in setMemberRights. The task is scheduled
    // only if the data was set and the Space can sync, but the result reports the setting alone.
    unlocker.release();
    if (ok && space->canSync())
        space->scheduleMessageBuilderTask();
    return ok;
}

QM_DEFINE_SINGLETON(CUserManager, userManager)

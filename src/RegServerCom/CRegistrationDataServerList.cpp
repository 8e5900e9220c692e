// The registration-server list of CRegistrationData: reading it from list
// text, packing it for the database, fetching it from a server and picking
// the URLs of its entries.
#include "CRegistrationData.h"

#include <QFile>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSettings.h"
#include "CXMLReader.h"
#include "IniFile/CIniFile.h"
#include "RegServerCom/IRegServerCommands.h"
#include "cryptography/CStaticMasterCrypter.h"
#include "db/CDBAPI.h"

namespace {

// Label used in place of a file path when a list is parsed from or written to memory.
const char kRegServerListDisplayPath[] = "[Reg Server List]";

// A server reply wraps the list text in XML, which may escape it.
constexpr int kMaxRegServerListReply = 4 * CRegistrationData::kMaxRegServerListSize;

} // namespace

// The name "abc" gives "regserver::abc". An empty name gives a null string instead of the bare
// prefix, so nameless servers do not share one key name.
QString regServerKeyName(const QString& name)
{
    if (name.isEmpty())
        return QString();
    return QStringLiteral("regserver::%1").arg(name);
}

// Writes a refused list to the log between two rulers, together with the server it had to contain
// and the force flag, so that the reason for the refusal can be worked out from the log. The text
// is cut at kMaxRegServerListSize characters.
void CRegistrationData::logRejectedList(const char* headline, const QString& source, const QString& requiredServer,
                                        bool force, const QString& text) const
{
    LOG_CRITICAL << headline << source;
    LOG_CRITICAL << "Require Reg Server:" << requiredServer << force;
    LOG_CRITICAL << "--------------------------";
    LOG_CRITICAL << text.left(kMaxRegServerListSize);
    LOG_CRITICAL << "--------------------------";
}

// Turns list bytes into the current list in stages: decryption if asked for, size limit, marker
// check, then parsing and the entry rules of loadRegServerListFromIniFile. Each stage that fails
// returns false and leaves m_RegServerList as it was. Empty data is not a failure in itself: it
// yields a list with just the distributor's server, which is still refused if another server is
// required and force is off.
bool CRegistrationData::unpackRegServerList(const QByteArray& data, const QString& requiredServer,
                                            const QString& source, bool decrypt, bool force)
{
    QByteArray plain;
    // An empty column means no list: only the distributor's server is known.
    if (data.isEmpty() || !decrypt) {
        plain = data;
    } else if (!CStaticMasterCrypter().decrypt(data, plain)) {
        LOG_CRITICAL << "Failed to decrypt Reg Server List from database" << source;
        return false;
    }
    // Measured after decryption, so the limit holds for the plain text: 262144 bytes pass, 262145
    // do not.
    if (plain.size() > kMaxRegServerListSize) {
        LOG_CRITICAL << "Refused Reg Server List, too large:" << plain.size() << "bytes, from:" << source;
        return false;
    }
    // The mutex is recursive, so loadRegServerListFromIniFile can lock it again below.
    QMutexLocker locker(&m_ListMutex);
    const QString text = QString::fromUtf8(plain);
    // A non-empty text without this key cannot be a server list. The check comes before the parser
    // and applies even with force, so forcing never replaces the list with the result of unrelated
    // text.
    if (!plain.isEmpty() && !plain.contains("reg-server-url")) {
        logRejectedList("Corrupted Reg Server List, from:", source, requiredServer, force, text);
        return false;
    }
    const CIniFile ini(plain, CPath(QLatin1String(kRegServerListDisplayPath)), false, false);
    if (!loadRegServerListFromIniFile(ini, requiredServer, force)) {
        logRejectedList("Rejected Reg Server List, from: ", source, requiredServer, force, text);
        return false;
    }
    return true;
}

// Builds the new list in a local map and assigns it to the member as the last step, so a refused
// list changes nothing. Without force, one bad entry or a missing required server refuses the
// whole list; with force, whatever entries are usable are taken.
bool CRegistrationData::loadRegServerListFromIniFile(const CIniFile& file, const QString& requiredServer, bool force)
{
    QMutexLocker locker(&m_ListMutex);
    QMap<QString, CRegServerUrls> list;
    bool ok = true;
    const QStringList groups = file.childGroups();
    for (const QString& group : groups) {
        if (group.isEmpty())
            continue;
        CRegServerUrls entry;
        entry.read(group, file);
        // The loop goes on after a bad entry, because a forced load still wants the good ones that
        // follow.
        if (!entry.isValid() || entry.name().isEmpty() || entry.urls(CRegServerUrls::eRegServer).isEmpty())
            ok = false;
        // The URL is picked on a copy, so the entry goes into the list just as it was read. An
        // entry that offers no server URL is left out even when forced.
        CRegServerUrls probe = entry;
        if (!probe.pickRegServerUrl().isEmpty())
            list.insert(group, entry);
    }
    const CDistributorInfo info = settings()->getDistributorInfo();
    // The index operator creates the entry if the text had none, so the distributor's server is in
    // every accepted list. This has to come before the check below: requiring the distributor's
    // own server then succeeds even for an empty text.
    CRegServerUrls& own = list[info.regServerName];
    own.fillFromDistributor(info);

    if (ok && !requiredServer.isEmpty() && !list.contains(requiredServer)) {
        LOG_CRITICAL << "Reg Server List does not contain Reg Server" << requiredServer << force;
        ok = false;
    }
    if (!ok && !force)
        return false;
    m_RegServerList = list;
    return true;
}

// Writes the entries into an ini held in memory and returns its bytes, unencrypted, in the form
// loadRegServerListFromIniFile reads.
QByteArray CRegistrationData::packRegServerList() const
{
    QMutexLocker locker(&m_ListMutex);
    CIniFile ini(QByteArray(), CPath(QLatin1String(kRegServerListDisplayPath)), true, false);
    for (const CRegServerUrls& entry : m_RegServerList)
        entry.write(ini);
    return ini.getBytes();
}

// Stores the list where the current state belongs: in the registration's row, or, while the
// registration ID is 0 and there is no row yet, in m_PreLoginList. The second case always
// succeeds.
bool CRegistrationData::saveRegServerList()
{
    const QByteArray packed = packRegServerList();
    const quint32 id = getRegistrationID();
    if (id != 0) {
        // A null array is swapped for an empty one, so the database call receives a value that is
        // not null.
        if (!CDBAPI().setRegistrationServerList(id, packed.isNull() ? QByteArray("") : packed)) {
            LOG_CRITICAL << "Unabled to save reg server list to the database";
            return false;
        }
        return true;
    }
    QMutexLocker locker(&m_ListMutex);
    m_PreLoginList = packed;
    return true;
}

QString CRegistrationData::legacyRegServerListPath()
{
    const QString home = settings()->getHomePath().toString();
    if (home.isEmpty())
        return QString();
    return home + QStringLiteral("/reg-server-list.ini");
}

// Loads the list file of an older installation with force, so a partly damaged file still
// contributes its usable entries, and a missing required server is logged but does not stop the
// load.
void CRegistrationData::loadLegacyRegServerList()
{
    const QString path = legacyRegServerListPath();
    if (path.isEmpty())
        return;
    QMutexLocker locker(&m_ListMutex);
    const CIniFile file(true, CPath(path), true, false);
    loadRegServerListFromIniFile(file, getRegServerName(), true);
}

void CRegistrationData::removeLegacyRegServerList()
{
    const QString path = legacyRegServerListPath();
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        LOG_CRITICAL << "Failed to delete the old Reg Server List file:" << path;
}

// Asks the server and unwraps the list text from the XML reply. It touches no member, so it can
// run without the list mutex. An empty reply is always an error: if the command itself reported 0,
// eNoTransport is returned instead, so that 0 never stands for a missing reply.
int CRegistrationData::getRegServerList(const CRegServerUrls& server, QByteArray* list)
{
    QByteArray reply;
    const int code = IRegServerCommands::current()->getRegServerList(server, &reply);
    if (reply.isEmpty()) {
        LOG_CRITICAL << "Failed to getRegServerList" << code;
        return code != 0 ? code : int(IRegServerCommands::eNoTransport);
    }
    // Checked before the parser sees the reply. The limit is 4 * 262144 = 1048576 bytes; the
    // unwrapped text has to meet the smaller limit again in setRegServerListFromServer.
    if (reply.size() > kMaxRegServerListReply) {
        LOG_CRITICAL << "Refused Reg Server List reply, too large:" << reply.size() << "bytes";
        return IRegServerCommands::eNoTransport;
    }
    CXMLReader reader;
    if (!reader.loadInXMLByByteArray(reply)) {
        LOG_CRITICAL << "Failed to parse XML";
        return IRegServerCommands::eNoTransport;
    }
    if (list)
        *list = reader.getValue(QStringLiteral("list"), QString()).toUtf8();
    return 0;
}

// Takes over a list a server sent. The text is plain, so nothing is decrypted, and force is off:
// every entry must be valid and the named server must be listed. The fetched mark is set for the
// current registration only after the list was accepted, so a refused list leaves findRegServer
// free to ask again.
bool CRegistrationData::setRegServerListFromServer(const QByteArray& list, const QString& regServerName,
                                                   const QString& source)
{
    if (list.size() > kMaxRegServerListSize) {
        LOG_CRITICAL << "Refused Reg Server List, too large:" << list.size() << "bytes, from:" << source;
        return false;
    }
    if (!unpackRegServerList(list, regServerName, source, false, false))
        return false;
    saveRegServerList();
    QMutexLocker locker(&m_ListMutex);
    m_ListFetched[getRegistrationID()] = true;
    return true;
}

// Looks in the list first and asks the user's own server at most until one list was accepted for
// this registration. False with commError false means the server is not known or the fetched list
// was refused; false with commError true means the list could not be obtained.
bool CRegistrationData::findRegServer(const QString& name, bool* commError)
{
    if (commError)
        *commError = false;
    {
        QMutexLocker locker(&m_ListMutex);
        if (m_RegServerList.contains(name))
            return true;
        if (m_ListFetched.value(getRegistrationID(), false))
            return false;
    }
    // Asked without the mutex: a server conversation takes its time.
    const QString own = getRegServerName();
    QByteArray list;
    if (getRegServerList(getRegServerUrls(own), &list) != 0) {
        if (commError)
            *commError = true;
        return false;
    }
    if (!setRegServerListFromServer(list, own, own))
        return false;
    // Locked anew, since the list was open to other threads during the request.
    QMutexLocker locker(&m_ListMutex);
    return m_RegServerList.contains(name);
}

// Returns a copy, so callers work on it without the mutex. An unlisted name yields a
// default-constructed entry; the URL getters below pick from that in the same way.
CRegServerUrls CRegistrationData::getRegServerUrls(const QString& name) const
{
    QMutexLocker locker(&m_ListMutex);
    return m_RegServerList.value(name);
}

QString CRegistrationData::getRegServerUrlText(const QString& name) const
{
    return getRegServerUrls(name).regServerUrlText();
}

CTransferUrl CRegistrationData::getRegServerUrl(const QString& name) const
{
    return getRegServerUrls(name).pickRegServerUrl();
}

CTransferUrl CRegistrationData::getNotificationUrl(const QString& name) const
{
    return getRegServerUrls(name).pickNotificationUrl();
}

CTransferUrl CRegistrationData::getRedirectorUrl(const QString& name) const
{
    return getRegServerUrls(name).pickRedirectorUrl();
}

// This and the next two getters use the server of the current login rather than a name from the
// caller.
CTransferUrl CRegistrationData::getUpdateProgramUrl() const
{
    return getRegServerUrls(getRegServerName()).pickUpdateProgramUrl();
}

CTransferUrl CRegistrationData::getLogUploadUrl() const
{
    return getRegServerUrls(getRegServerName()).pickLogUploadUrl();
}

CTransferUrl CRegistrationData::getPingUrl() const
{
    return getRegServerUrls(getRegServerName()).pickPingUrl();
}

// Edits a copy of the current server's entry and puts it back only if the value was accepted, so a
// bad value leaves the list alone. A server not listed yet gets a new entry, which needs its name
// set first.
void CRegistrationData::setRegServerUrl(const QString& value)
{
    if (value.size() > kMaxRegServerListSize) {
        LOG_CRITICAL << "Refused RegServerURL, too long:" << value.size();
        return;
    }
    const QString name = getRegServerName();
    QMutexLocker locker(&m_ListMutex);
    CRegServerUrls entry = m_RegServerList.value(name);
    if (entry.name().isEmpty())
        entry.setName(name);
    if (!entry.setRegServerUrl(value))
        return;
    m_RegServerList.insert(name, entry);
    saveRegServerList();
}

// An unlisted server counts as sent: there is no entry on which setKeySent could ever record it.
bool CRegistrationData::isKeySent(const QString& name) const
{
    QMutexLocker locker(&m_ListMutex);
    const auto it = m_RegServerList.constFind(name);
    return it == m_RegServerList.constEnd() || it->isKeySent();
}

// Marks the entry in memory and does not save the list. An unlisted name is ignored.
void CRegistrationData::setKeySent(const QString& name)
{
    QMutexLocker locker(&m_ListMutex);
    const auto it = m_RegServerList.find(name);
    if (it != m_RegServerList.end())
        it->setKeySent(true);
}

// The names come sorted, as QMap keeps its keys in ascending order.
QStringList CRegistrationData::regServerNames() const
{
    QMutexLocker locker(&m_ListMutex);
    return m_RegServerList.keys();
}

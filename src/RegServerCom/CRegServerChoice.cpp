/*
 * Turns an address given as text into a registration server's name, list and slash-ended address
 * through a chain of network steps, where a failed step ends the chain. choose() drives it: it
 * fetches the key blocks, reads the name out of the first, installs the key under that name, asks
 * for the list and looks the address up in it. The steps are static and hand results on through
 * out parameters, so the members stay empty until the last check has passed. The installed key is
 * state outside the object and is removed again when the list check fails. applyTo() runs the
 * chain on a temporary object and saves the outcome in the login data.
 */
#include "CRegServerChoice.h"

#include <QTcpSocket>
#include <QUrl>

#include "CGlobal.h"
#include "IniFile/CIniFile.h"
#include "CSVarchar.h"
#include "CPhrase.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CRegServerUrls.h"
#include "RegServerCom/CRegistrationData.h"
#include "cryptography/XRGMStore.h"

namespace {

// Two addresses name the same server when they differ only in letter case
// of scheme and host, a default port or a final "/".
QString regServerChoiceKey(const QString& address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    url = url.adjusted(QUrl::NormalizePathSegments | QUrl::StripTrailingSlash);
    const QString scheme = url.scheme().toLower();
    // The default port depends on the scheme: https with port 443 and https with no port get the
    // same key, while https with port 80 keeps its port and stays a different server.
    if (url.port() == (scheme == QLatin1String("https") ? 443 : 80))
        url.setPort(-1);
    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    return url.toString(QUrl::FullyEncoded);
}

void regServerChoicePhrase(CPhrase* phrase, int id, const QString& argument)
{
    // The phrase is optional. The cut matters for an address refused because it is too long, which
    // choose() passes on here in full.
    if (phrase)
        *phrase = CPhrase::sentence(id, argument.left(CRegServerUrls::kMaxUrlLength));
}

} // namespace

bool CRegServerChoice::isUsableAddress(const QString& address)
{
    if (address.isEmpty() || address.size() > CRegServerUrls::kMaxUrlLength)
        return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // choose() appends "/" to the accepted text, so a query or fragment has to be refused: the
    // slash would become part of it instead of the path.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

// Takes what follows the first "::" of the device name and accepts it only if it can serve as a
// name. For "regserver::alpha" the separator is at 9, so the name starts at 11 and is "alpha".
QString CRegServerChoice::serverNameOfKey(const QByteArray& keyBlock)
{
    if (keyBlock.isEmpty())
        return QString();
    CSVarchar device;
    if (!XRGMStore().keyBlockDeviceName(keyBlock.constData(), device))
        return QString();
    const QString full = QString::fromUtf8(device.text());
    const int separator = full.indexOf(QLatin1String("::"));
    const QString name = separator < 0 ? QString() : full.mid(separator + 2);
    // The text before "::" was cut off unseen. Building the key name again from the rest and
    // comparing it with the whole refuses a key whose prefix is a different one.
    if (regServerKeyName(name) != full)
        return QString();
    // The name becomes a group of the server list and a key name.
    if (name.isEmpty() || name.size() > kMaxNameLength || name.trimmed() != name)
        return QString();
    // entryList() and groupOf() join group and key with "/", and brackets, "=" and ";" are INI
    // syntax, so a name holding one of them could not be found again as a group.
    for (const QChar c : name)
        if (!c.isPrint() || QStringLiteral("/\\[]=;|\"").contains(c))
            return QString();
    return name;
}

CRegServerChoice::EResult CRegServerChoice::choose(const QString& given, CPhrase* phrase)
{
    // Cleared first, so that a failed second call does not leave the server of an earlier one
    // behind.
    m_Name.clear();
    m_List.clear();
    m_Address.clear();
    QString address = given.trimmed();
    if (!isUsableAddress(address)) {
        regServerChoicePhrase(phrase, ePhraseNotAnAddress, address);
        return eNotAnAddress;
    }
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');

    QByteArray key1;
    QByteArray key2;
    QString name;
    int code = fetchKey(address, &key1, &key2, &name);
    // Only these two codes leave open whether a server is there at all, so only they cost a second
    // connection. If that one is accepted, the code is still not 0 and the next check reports
    // eNoRegServer.
    if ((code == CRegServerAccess::eComms || code == CRegServerAccess::eBadUrl) && !answersAtAll(address))
        return failed(eUnreachable, code, address, phrase);
    if (code != 0 || name.isEmpty())
        return failed(eNoRegServer, code, address, phrase);

    QByteArray list;
    code = askForList(address, name, key1, key2, &list);
    // A server that answers the encrypted request holds the key's private
    // part. One whose list is empty stands alone: its entry is the address
    // it was reached at. Else its list must name it as its key does.
    if (code == 0 && list.trimmed().isEmpty())
        list = entryList(name, address);
    // A failed request ends the test before groupOf() reads the list. A failure with code 0
    // therefore means that the list puts the address under another name or does not hold it.
    if (code != 0 || groupOf(list, address) != name) {
        // The key is dropped again: a later request to a server of that name
        // fetches its key from the server's own address.
        XRGMStore().removeKey(regServerKeyName(name).toUtf8().constData());
        return failed(eNoRegServer, code, address, phrase);
    }
    m_Name = name;
    m_List = list;
    m_Address = address;
    return eChosen;
}

int CRegServerChoice::fetchKey(const QString& address, QByteArray* key1, QByteArray* key2, QString* name)
{
    CRegServerAccess access;
    // The name is not known yet, since it comes out of the key this request fetches; the address
    // alone has to do.
    access.setRegServer(QString(), QString(), CTransferUrl(address.toUtf8()),
                        QLatin1String(CRegServerAccess::kDefaultPassPhrase));
    const int code = access.fetchServerKey(*key1, *key2);
    // On a failed request the name is left as the caller passed it.
    if (code == 0)
        *name = serverNameOfKey(*key1);
    return code;
}

int CRegServerChoice::askForList(const QString& address, const QString& name, const QByteArray& key1,
                                 const QByteArray& key2, QByteArray* list)
{
    CRegServerAccess access;
    access.setRegServer(name, regServerKeyName(name), CTransferUrl(address.toUtf8()),
                        QLatin1String(CRegServerAccess::kDefaultPassPhrase));
    // A key that cannot be installed ends the step with the install code, and no list is asked
    // for.
    const int stored = access.installServerKey(key1, key2);
    if (stored != 0)
        return stored;
    CRegServerUrls entry;
    // The entry is read from a one-entry list in memory, so the request takes its address in the
    // same form as from a real server list.
    entry.read(name, CIniFile(entryList(name, address), CPath(QStringLiteral("[Reg Server Choice]")), false, false));
    return CRegistrationData::getRegServerList(entry, list);
}

QByteArray CRegServerChoice::entryList(const QString& name, const QString& address)
{
    CIniFile file(QByteArray(), CPath(QStringLiteral("[Reg Server Choice]")), false, false);
    file.setValue(name + QLatin1Char('/') + CRegServerUrls::keyName(CRegServerUrls::eRegServer), address);
    return file.getBytes();
}

// Handles the failures after the address check; eNotAnAddress gets its phrase in choose(). Each
// result but eUnreachable ends in the phrase for a server that is no registration server.
CRegServerChoice::EResult CRegServerChoice::failed(EResult result, int code, const QString& address,
                                                   CPhrase* phrase)
{
    if (result == eUnreachable) {
        LOG_WARNING << "No registration server answers at" << address << "(" << code << ")";
        regServerChoicePhrase(phrase, ePhraseUnreachable, address);
    } else {
        LOG_WARNING << "The server at" << address << "is no registration server (" << code << ")";
        regServerChoicePhrase(phrase, ePhraseNoRegServer, address);
    }
    return result;
}

bool CRegServerChoice::applyTo(CRegistrationData& login, const QString& address, CPhrase* phrase)
{
    CRegServerChoice choice;
    if (choice.choose(address, phrase) != eChosen)
        return false;
    // The login data can still refuse the chosen server. Nothing is saved then, and the caller
    // gets the same phrase as for a wrong server.
    if (!login.setPreLoginState(QString(), choice.list(), choice.name(), choice.address())) {
        regServerChoicePhrase(phrase, ePhraseNoRegServer, choice.address());
        return false;
    }
    login.savePreLoginState();
    LOG_INFO << "Registration server" << choice.name() << "at" << choice.address();
    return true;
}

bool CRegServerChoice::answersAtAll(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QTcpSocket socket;
    // A port in the address wins over the default: https without a port tries 443, https with port
    // 8443 tries 8443. Only the TCP connection is tested, no request is sent.
    socket.connectToHost(url.host(), quint16(url.port(https ? 443 : 80)));
    // Blocks the calling thread for up to 15 seconds.
    const bool connected = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return connected;
}

QString CRegServerChoice::groupOf(const QByteArray& list, const QString& address)
{
    const CIniFile file(list, CPath(QStringLiteral("[Reg Server List]")), false, false);
    const QStringList groups = file.childGroups();
    const QString wanted = regServerChoiceKey(address);
    for (const QString& group : groups) {
        const QString urls = file.value(group + QLatin1Char('/') + CRegServerUrls::keyName(CRegServerUrls::eRegServer));
        // One entry may hold several URLs separated by "|"; a match with one of them is enough,
        // and the first group that matches wins.
        for (const QString& url : urls.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (regServerChoiceKey(url) == wanted)
                return group;
    }
    // A server that lists only itself under another alias of its address.
    if (groups.size() == 1
        && !file.value(groups.first() + QLatin1Char('/') + CRegServerUrls::keyName(CRegServerUrls::eRegServer)).isEmpty())
        return groups.first();
    // Empty never equals the name in choose(), which has refused an empty name before it gets
    // here.
    return QString();
}

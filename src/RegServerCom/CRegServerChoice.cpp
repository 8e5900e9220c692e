#include "CRegServerChoice.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QUrl>

#include "CGlobal.h"
#include "IniFile/CIniFile.h"
#include "KXPhrase.h"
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
    if (url.port() == (scheme == QLatin1String("https") ? 443 : 80))
        url.setPort(-1);
    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    return url.toString(QUrl::FullyEncoded);
}

void regServerChoicePhrase(KXPhrase* phrase, int id, const QString& argument)
{
    if (phrase)
        *phrase = KXPhrase(id, argument.left(CRegServerUrls::kMaxUrlLength));
}

} // namespace

bool CRegServerChoice::isUsableAddress(const QString& address)
{
    if (address.isEmpty() || address.size() > CRegServerUrls::kMaxUrlLength)
        return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

CRegServerChoice::EResult CRegServerChoice::choose(const QString& given, KXPhrase* phrase)
{
    m_Name.clear();
    m_List.clear();
    const QString address = given.trimmed();
    if (!isUsableAddress(address)) {
        regServerChoicePhrase(phrase, ePhraseNotAnAddress, address);
        return eNotAnAddress;
    }
    // A probe entry of the list that holds nothing but the address. Its name
    // is the address's own (hashed: a list group holds no "/"): the server's
    // key fetched for the probe is kept under it and dropped afterwards, so
    // that no other server's key is ever taken for this one's.
    const QString probeName = QStringLiteral("choice-")
        + QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex());
    CIniFile probeList(QByteArray(), CPath(QStringLiteral("[Reg Server Choice]")), false, false);
    probeList.setValue(probeName + QLatin1Char('/') + CRegServerUrls::keyName(CRegServerUrls::eRegServer), address);
    CRegServerUrls probe;
    probe.read(probeName, probeList);

    QByteArray list;
    const int code = CRegistrationData::getRegServerList(probe, &list);
    XRGMStore().removeKey(regServerKeyName(probeName).toUtf8().constData());
    if ((code == CRegServerAccess::eComms || code == CRegServerAccess::eBadUrl) && !answersAtAll(address)) {
        LOG_WARNING << "No registration server answers at" << address << "(" << code << ")";
        regServerChoicePhrase(phrase, ePhraseUnreachable, address);
        return eUnreachable;
    }
    const QString group = code == 0 ? groupOf(list, address) : QString();
    if (group.isEmpty()) {
        LOG_WARNING << "The server at" << address << "is no registration server (" << code << ")";
        regServerChoicePhrase(phrase, ePhraseNoRegServer, address);
        return eNoRegServer;
    }
    m_Name = group;
    m_List = list;
    return eChosen;
}

bool CRegServerChoice::applyTo(CRegistrationData& login, const QString& address, KXPhrase* phrase)
{
    CRegServerChoice choice;
    if (choice.choose(address, phrase) != eChosen)
        return false;
    if (!login.setPreLoginState(QString(), choice.list(), choice.name(), address)) {
        regServerChoicePhrase(phrase, ePhraseNoRegServer, address);
        return false;
    }
    login.savePreLoginState();
    LOG_INFO << "Registration server" << choice.name() << "at" << address;
    return true;
}

bool CRegServerChoice::answersAtAll(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(https ? 443 : 80)));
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
        for (const QString& url : urls.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (regServerChoiceKey(url) == wanted)
                return group;
    }
    // A server that lists only itself under another alias of its address.
    if (groups.size() == 1
        && !file.value(groups.first() + QLatin1Char('/') + CRegServerUrls::keyName(CRegServerUrls::eRegServer)).isEmpty())
        return groups.first();
    return QString();
}

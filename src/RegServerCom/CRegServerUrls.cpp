/*
 * Keeps the URL lists of one server entry, reads and writes them as "|"-joined INI values and
 * hands out one URL at a time. Texts from the INI file, the distributor data or an announcement
 * pass through setUrlList, which splits and checks them. pickUrl then rotates through a list by
 * its counter. An announced address has to meet stricter rules in setRegServerUrl before it
 * replaces the registration-server list.
 */
#include "CRegServerUrls.h"

#include <QRandomGenerator>
#include <QUrl>

#include "CDistributorInfo.h"
#include "CGlobal.h"
#include "IniFile/CIniFile.h"

namespace {

// Indexed by EList, so the order here must follow that enum, as must the texts in
// fillFromDistributor.
const char* const kRegServerUrlKeys[CRegServerUrls::eListCount]
    = {"reg-server-url", "notification-url", "update-program-url", "log-upload-url", "redirector-url", "ping-url"};

bool regServerUrlUsable(const QString& text)
{
    if (text.isEmpty() || text.size() > CRegServerUrls::kMaxUrlLength)
        return false;
    return QUrl(text, QUrl::TolerantMode).isValid();
}

} // namespace

QString CRegServerUrls::keyName(int list)
{
    return QLatin1String(kRegServerUrlKeys[list]);
}

void CRegServerUrls::read(const QString& group, const CIniFile& file)
{
    for (quint32& counter : m_Counters)
        counter = QRandomGenerator::system()->generate();
    m_Name = group;
    m_KeySent = false;
    // Set before the loop because setUrlList only ever clears it: one bad list marks the whole
    // entry invalid, while the remaining lists are still read.
    m_Valid = true;
    for (int list = 0; list < eListCount; ++list) {
        m_Lists[list].clear();
        setUrlList(m_Lists[list], file.value(group + QLatin1Char('/') + keyName(list)), &m_Valid);
    }
}

void CRegServerUrls::write(CIniFile& file) const
{
    for (int list = 0; list < eListCount; ++list)
        writeUrlList(file, list);
}

void CRegServerUrls::writeUrlList(CIniFile& file, int list) const
{
    const QString key = m_Name + QLatin1Char('/') + keyName(list);
    const QString text = joinUrls(m_Lists[list]);
    // An emptied list removes its key, so no earlier value comes back at the next read.
    if (text.isEmpty())
        file.remove(key);
    else if (!file.setValue(key, text))
        LOG_WARNING << "Reg Server List entry not kept:" << key;
}

bool CRegServerUrls::fillFromDistributor(const CDistributorInfo& info)
{
    m_Name = info.regServerName;
    const QString texts[eListCount] = {info.regServerUrl,  info.notificationUrl, info.updateProgramUrl,
                                       info.logUploadUrl,  info.redirectorUrl,   info.pingUrl};
    bool changed = false;
    // Lists that already hold URLs win over the distributor's; changed reports filled lists, not
    // the new name.
    for (int list = 0; list < eListCount; ++list)
        fillUrlList(m_Lists[list], texts[list], &changed);
    return changed;
}

bool CRegServerUrls::setUrlList(QStringList& list, const QString& text, bool* valid)
{
    if (text.isEmpty()) {
        list.clear();
        return true;
    }
    // The parts are stored before they are checked, so after a refusal the list holds the refused
    // parts. A caller that must keep its old list passes a temporary one.
    list = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    for (const QString& part : qAsConst(list)) {
        if (!regServerUrlUsable(part)) {
            if (valid)
                *valid = false;
            return false;
        }
    }
    return true;
}

bool CRegServerUrls::fillUrlList(QStringList& list, const QString& text, bool* changed)
{
    if (!list.isEmpty() || text.isEmpty())
        return true;
    if (!setUrlList(list, text, nullptr))
        return false;
    if (changed)
        *changed = true;
    return true;
}

CTransferUrl CRegServerUrls::pickUrl(int list)
{
    // With three URLs a counter of 7 picks index 1, then 8 picks 2 and 9 picks 0. The counter
    // advances even when the list is empty.
    const quint32 c = m_Counters[list]++;
    const QStringList& urls = m_Lists[list];
    if (urls.isEmpty())
        return CTransferUrl();
    const QString& text = urls.at(int(c % quint32(urls.size())));
    if (text.size() > kMaxUrlLength)
        return CTransferUrl();
    return CTransferUrl(text.toUtf8());
}

bool CRegServerUrls::setRegServerUrl(const QString& announced)
{
    QString value = announced;
    const QStringList current = m_Lists[eRegServer];
    if (!value.contains(QLatin1Char('/'))) {
        if (value.contains(QLatin1Char('|')))
            return false;
        // A bare host name: the URL in use moves to that host.
        QUrl url = pickRegServerUrl().url();
        if (url.isEmpty())
            return false;
        // Only the host is exchanged; scheme, port and path of the picked URL stay. The pick
        // advances the rotation counter too.
        url.setHost(value, QUrl::DecodedMode);
        const CTransferUrl moved(url.toString().toUtf8());
        if (!url.isValid() || moved.isEmpty()) {
            LOG_CRITICAL << "Refused RegServerURL, not a host name:" << announced.left(200);
            return false;
        }
        value = moved.asString();
    }
    // False also means "nothing new" here, so callers can't take it for a refusal.
    if (value == regServerUrlText())
        return false;

    // A server may move the client to another address, never off the web
    // protocols and never from an encrypted to a plain connection.
    bool wasHttps = false;
    // One https URL among the current ones is enough to demand https of each announced part.
    for (const QString& text : current)
        wasHttps = wasHttps || QUrl(text, QUrl::TolerantMode).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QStringList parts = value.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        const QUrl url(part, QUrl::TolerantMode);
        const QString scheme = url.scheme().toLower();
        const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http");
        if (part.size() > kMaxUrlLength || !url.isValid() || url.host().isEmpty() || !web
            || (wasHttps && scheme != QLatin1String("https"))) {
            LOG_CRITICAL << "Refused RegServerURL:" << part.left(200);
            return false;
        }
    }
    // Parsed into a temporary, so a refusal leaves the current list as it was.
    QStringList replaced;
    if (!setUrlList(replaced, value, nullptr))
        return false;
    m_Lists[eRegServer] = replaced;
    return true;
}

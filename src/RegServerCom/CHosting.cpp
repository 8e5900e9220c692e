#include "CHosting.h"

#include <climits>

#include "CGlobal.h"
#include "CVersionNumber.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CRegXml.h"
#include "cryptography/XRGMStore.h"
#include "transfer/IHostingStatistics.h"

const char CHosting::kEmptyStatistics[] =
    "<quillmere><spacelist><space><spaceid>-1</spaceid></space></spacelist></quillmere>";
const char CHosting::kServicePath[] = "/zorp/p1_as/p1a/";

namespace {

constexpr int kNewSpaceTimeoutMs = 5000;

QByteArray hostingVersionText()
{
    return CVersionNumber().toBuildString().toUtf8();
}

} // namespace

CHosting::CHosting(CRegistrationData* login)
    : m_Login(login)
{
}

CTransferUrl CHosting::withPath(const CTransferUrl& url, const QString& path)
{
    QUrl raw = url.getUrl();
    raw.setPath(path, QUrl::DecodedMode);
    CTransferUrl result(raw);
    result.setType(url.getType());
    return result;
}

int CHosting::sendCommand(const QString& serverKeyName, const char* command, const CTransferUrl& url,
                          const QByteArray& body, const QString& passPhrase, QString* replyText, CXMLReader* reader,
                          int timeoutMs)
{
    CRegServerAccess access;
    access.setLogin(m_Login);
    access.setRegServer(QString(), serverKeyName, url, passPhrase);
    return access.sendRequest(command, body, replyText, reader, timeoutMs);
}

int CHosting::sendClearCommand(const QString& page, const char* command, const CTransferUrl& url,
                               const QByteArray& body, QString* replyText, CXMLReader* reader, int timeoutMs)
{
    CRegServerAccess access;
    access.setLogin(m_Login);
    access.setRegServer(QString(), QString(), url, QLatin1String(CRegServerAccess::kDefaultPassPhrase));
    return access.sendClearCommand(page, command, body, replyText, reader, timeoutMs);
}

QString CHosting::getSpaceStatistic(QString& serverName, CTransferUrl url, const QString& spaceList, int deviceId)
{
    const QByteArray space = "<space><version>" + hostingVersionText() + "</version><list>" + xmlEscapedText(spaceList)
        + "</list></space>";
    QString reply;
    if (url.getType() == CTransferUrl::eKX2) {
        url = withPath(url, QLatin1String(kServicePath));
        if (serverName.isEmpty()) {
            CXMLReader reader;
            if (sendClearCommand(QStringLiteral("service.htm"), "getServerName", url, QByteArray(), nullptr, &reader,
                                 0)
                != 0)
                return QString();
            serverName = reader.getString(QStringLiteral("servername"));
        }
        if (serverName.isEmpty())
            return QLatin1String(kEmptyStatistics);
        CRegistrationData* login = m_Login ? m_Login : regServer();
        const QByteArray keyName = makeKeyName(quint64(qint64(deviceId)), login->getRegServerName()).toUtf8();
        XRGMStore store;
        CSVarchar first;
        CSVarchar second;
        if (!store.exportPublicKeyBlocks(keyName.constData(), &first, second)) {
            const int code = store.error().code();
            if (code != XRGMStore::ErrorNotFound && code != -18123 && code != -18109) {
                LOG_CRITICAL << "ERROR" << QStringLiteral("%1:%2").arg(code).arg(QString::fromUtf8(store.error().message()));
                return QString();
            }
        }
        if (first.length() == 0) {
            LOG_CRITICAL << "vkey not found." << keyName;
            return QString();
        }
        QByteArray body("<enduser><deviceid>" + QByteArray::number(deviceId) + "</deviceid>");
        body += "<publickey>" + QByteArray(first.chars(), int(first.length())) + "</publickey>";
        if (second.length() != 0)
            body += "<publickey2>" + QByteArray(second.chars(), int(second.length())) + "</publickey2>";
        body += "</enduser>" + space;
        if (sendCommand(serverName, "getSpaceStatistic", url, body, QLatin1String(CRegServerAccess::kDefaultPassPhrase),
                        &reply, nullptr, 0)
            != 0)
            return QString();
        return reply;
    }
    if (url.getType() == CTransferUrl::eKXP) {
        url = withPath(url, QString());
        if (sendClearCommand(QString(), "GetSpaceStatistik", url, space, &reply, nullptr, 0) != 0)
            return QString();
        return reply;
    }
    return QString();
}

int CHosting::buildNewSpaceRequest(const CTransferUrl& url, const NewSpace& space, const QString& serverKeyName,
                                   QString* replyText)
{
    QByteArray body("<enduser>");
    xmlIntElement(body, QStringLiteral("deviceid"), space.deviceId);
    xmlTextElement(body, QStringLiteral("email"), space.email);
    xmlTextElement(body, QStringLiteral("language"), space.language);
    xmlTextElement(body, QStringLiteral("username"), space.userName);
    body += "<firstname></firstname><lastname></lastname><birthday></birthday><gender></gender>";
    xmlIntElement(body, QStringLiteral("id"), space.userId);
    CRegServerAccess access;
    access.setLogin(m_Login);
    const int keys = access.getDeviceKeyAsTag(quint64(space.deviceId), body, false, space.regServerName);
    if (keys != 0)
        return keys;
    body += "</enduser><repository>";
    xmlIntElement(body, QStringLiteral("id"), space.repositoryId);
    xmlTextElement(body, QStringLiteral("contract"), space.contract);
    xmlTextElement(body, QStringLiteral("password"), space.password);
    body += "</repository><space>";
    xmlTextElement(body, QStringLiteral("title"), space.title);
    xmlUIntElement(body, QStringLiteral("sizeestimate"), space.sizeEstimate);
    body += "<version>" + hostingVersionText() + "</version></space>";
    return sendCommand(serverKeyName, "newspace", url, body, QLatin1String(CRegServerAccess::kDefaultPassPhrase),
                       replyText, nullptr, kNewSpaceTimeoutMs);
}

namespace {
class CHostingStatisticsHook final : public IHostingStatistics
{
public:
    QString getSpaceStatistic(qint64 deviceID, const CTransferUrl& url, QString& serverName,
                              const QString& spaceList) override
    {
        // Device IDs of the registration server fit its 32-bit field.
        if (deviceID <= 0 || deviceID > INT_MAX)
            return QString();
        return CHosting().getSpaceStatistic(serverName, url, spaceList, int(deviceID));
    }
};
} // namespace

void CHosting::registerHook()
{
    static CHostingStatisticsHook s_Hook;
    IHostingStatistics::setHook(&s_Hook);
}

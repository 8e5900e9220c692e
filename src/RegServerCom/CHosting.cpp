#include "CHosting.h"

#include <QScopedValueRollback>
#include <climits>

#include "CGlobal.h"
#include "CVersionNumber.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CRegXml.h"
#include "cryptography/XRGMStore.h"
#include "misc/ATransfer.h"
#include "transfer/IHostingNewSpace.h"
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
    access.setOptionalService(m_OptionalService);
    return access.sendRequest(command, body, replyText, reader, timeoutMs);
}

int CHosting::sendClearCommand(const QString& page, const char* command, const CTransferUrl& url,
                               const QByteArray& body, QString* replyText, CXMLReader* reader, int timeoutMs)
{
    CRegServerAccess access;
    access.setLogin(m_Login);
    access.setRegServer(QString(), QString(), url, QLatin1String(CRegServerAccess::kDefaultPassPhrase));
    access.setOptionalService(m_OptionalService);
    return access.sendClearCommand(page, command, body, replyText, reader, timeoutMs);
}

int CHosting::askServerName(const CTransferUrl& serviceUrl, QString* serverName)
{
    CXMLReader reader;
    const int code
        = sendClearCommand(QStringLiteral("service.htm"), "getServerName", serviceUrl, QByteArray(), nullptr, &reader, 0);
    if (code == 0)
        *serverName = reader.getString(QStringLiteral("servername"));
    return code;
}

QString CHosting::getSpaceStatistic(QString& serverName, CTransferUrl url, const QString& spaceList, int deviceId)
{
    // Polled every few minutes; a server without the service answers with a
    // refusal each time, which is no failure worth a warning.
    const QScopedValueRollback<bool> optional(m_OptionalService, true);
    const QByteArray space = "<space><version>" + hostingVersionText() + "</version><list>" + xmlEscapedText(spaceList)
        + "</list></space>";
    QString reply;
    if (url.getType() == CTransferUrl::eKX2) {
        url = withPath(url, QLatin1String(kServicePath));
        if (serverName.isEmpty() && askServerName(url, &serverName) != 0)
            return QString();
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
    CRegistrationData* login = nullptr;

    QString getSpaceStatistic(qint64 deviceID, const CTransferUrl& url, QString& serverName,
                              const QString& spaceList) override
    {
        // Device IDs of the registration server fit its 32-bit field.
        if (deviceID <= 0 || deviceID > INT_MAX) {
            LOG_WARNING << "no hosting statistics for device" << deviceID;
            return QString();
        }
        return CHosting(login).getSpaceStatistic(serverName, url, spaceList, int(deviceID));
    }
};
// Creation of a Space by a hosting server's service: the request is sealed
// with the server's own key, so its name is asked first.
class CHostingNewSpaceHook final : public IHostingNewSpace
{
public:
    CRegistrationData* login = nullptr;

    int buildNewSpaceRequest(const QByteArray& deviceID, const CTransferUrl& serverUrl,
                             const QVariantMap& creationData, QString* replyText) override
    {
        bool isNumber = false;
        const qint64 device = deviceID.toLongLong(&isNumber);
        if (!isNumber || device <= 0 || device > INT_MAX || serverUrl.getType() != CTransferUrl::eKX2) {
            LOG_WARNING << "no hosting service for this creation request";
            return int(ATransfer::eHostServerErrorCommServiceNotAvailable);
        }
        CHosting::NewSpace space;
        space.deviceId = device;
        space.email = creationData.value(QStringLiteral("email")).toString();
        space.language = creationData.value(QStringLiteral("language")).toString();
        space.userName = creationData.value(QStringLiteral("username")).toString();
        space.userId = creationData.value(QStringLiteral("userid")).toLongLong();
        space.repositoryId = creationData.value(QStringLiteral("repositoryid")).toLongLong();
        space.contract = creationData.value(QStringLiteral("contract")).toString();
        space.password = creationData.value(QStringLiteral("password")).toString();
        space.title = creationData.value(QStringLiteral("title")).toString();
        space.sizeEstimate = creationData.value(QStringLiteral("sizeestimate")).toULongLong();
        CHosting hosting(login);
        const CTransferUrl url = CHosting::withPath(serverUrl, QLatin1String(CHosting::kServicePath));
        QString serverName;
        const int asked = hosting.askServerName(url, &serverName);
        if (asked != 0)
            return asked;
        if (serverName.isEmpty())
            return int(ATransfer::eHostServerErrorCommServiceNotAvailable);
        return hosting.buildNewSpaceRequest(url, space, serverName, replyText);
    }
};
} // namespace

void CHosting::registerHook(CRegistrationData* login)
{
    static CHostingStatisticsHook s_Statistics;
    s_Statistics.login = login;
    IHostingStatistics::setHook(&s_Statistics);
    static CHostingNewSpaceHook s_NewSpace;
    s_NewSpace.login = login;
    IHostingNewSpace::setHook(&s_NewSpace);
}

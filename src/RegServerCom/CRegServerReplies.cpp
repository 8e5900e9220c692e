// CRegServer: evaluation of account replies and the phrases of result codes.
#include <QPair>

#include "CGlobal.h"
#include "CStringHelper.h"
#include "CXMLReader.h"
#include "CPhrase.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegXml.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CTransactionGuard.h"
#include "cryptography/CHash.h"
#include "misc/ATransfer.h"

namespace {

// Appended to the password before either hash is taken.
const char kPasswordSalt[] = "xorvekmilt";

struct CodePhrase
{
    int code;
    int phrase;
};

// Codes whose phrase takes no argument and needs nothing else.
const CodePhrase kPlainPhrases[] = {
    {-2, 79},     {-3, 53},     {-4, 80},     {-7, 83},     {-8, 84},     {-9, 85},     {-10, 86},
    {-11, 97},    {-12, 87},    {-14, 91},    {-15, 92},    {-16, 93},    {-17, 96},    {-18, 90},
    {-19, 94},    {-20, 95},    {-21, 129},   {-22, 130},   {-23, 131},   {-25, 145},   {-100, 98},
    {-101, 99},   {-102, 100},  {-103, 101},  {-104, 102},  {-1000, 103}, {-1001, 104}, {-1002, 105},
    {-1003, 106}, {-1004, 107}, {-1005, 108}, {-1006, 109}, {-1007, 109}, {-2000, 109}, {-2005, 109},
    {-1008, 111}, {-1009, 110}, {-1013, 119}, {-1014, 118}, {-1015, 116}, {-1016, 117}, {-1017, 115},
    {-1018, 124}, {-1019, 125}, {-1020, 126}, {-1021, 127}, {-2001, 120}, {-2002, 121}, {-2003, 122},
    {-2004, 123}, {-24957, 133}};

// Hosting-server codes, whose phrases the transfer layer's table gives.
bool isHostServerCode(int code)
{
    static const QPair<int, int> kRanges[] = {{-25202, -25201}, {-25106, -25101}, {-25020, -25010},
                                             {-24958, -24958}, {-24956, -24950}, {-22000, -22000},
                                             {-14020, -14020}, {-14014, -14014}, {-14006, -14006}};
    for (const auto& range : kRanges) {
        if (code >= range.first && code <= range.second)
            return true;
    }
    return false;
}

} // namespace

void CRegServer::setPhrase(CPhrase* phrase, int id, const QString& argument)
{
    if (phrase)
        *phrase = CPhrase::sentence(id, argument);
}

QString CRegServer::md5Password(const QString& password)
{
    return QString::fromLatin1(CHash::md5(password.toUtf8() + kPasswordSalt).toHex());
}

QByteArray CRegServer::sha256Password(const QString& password)
{
    return CHash::sha256(password.toUtf8() + kPasswordSalt);
}

int CRegServer::resultToPhrase(int code, const QString& argument, CPhrase* phrase, bool passwordFlag)
{
    // The changes of the login record come first; a failed save still leaves
    // the phrase for the user.
    switch (code) {
    case -2:
        if (argument == getUserName())
            resetDeviceRegistration(false);
        break;
    case -3:
        if (passwordFlag)
            markPasswordWrong(true, QStringLiteral(""));
        break;
    case -25:
        markLoginExpired(true);
        break;
    case -1000:
        markNotActivated();
        break;
    case -1008:
        resetDeviceRegistration(true);
        break;
    default:
        break;
    }

    switch (code) {
    case 0:
        setPhrase(phrase, CPhrase::eNone);
        return code;
    case -1:
        setPhrase(phrase, argument.isEmpty() ? 77 : 78, argument);
        return code;
    case -13:
        setPhrase(phrase, argument.isEmpty() ? 88 : 89, argument);
        return code;
    case -1011:
        setPhrase(phrase, argument.isEmpty() ? 114 : 113, argument);
        return code;
    case -1022:
        setPhrase(phrase, 128, argument);
        return code;
    default:
        break;
    }
    for (const CodePhrase& entry : kPlainPhrases) {
        if (entry.code == code) {
            setPhrase(phrase, entry.phrase);
            return code;
        }
    }
    if (isHostServerCode(code)) {
        setPhrase(phrase, ATransfer::errorCodeToMessage(code).m_PhraseId);
        return code;
    }
    // A phrase the caller chose already says more than "unknown".
    if (phrase && phrase->isEmpty())
        setPhrase(phrase, 134, QString::number(code));
    return code;
}

int CRegServer::handleRegistrationReply(const QString& reply, const QString& regServerName, const QString& distributor,
                                        const QString& userName, const QString& authServiceCookie,
                                        const QString& password, const QString& md5Hash, const QString& shadowKey,
                                        const QString& email, bool defaultToLogin, bool authServiceLogin,
                                        QString* webAddress, QString* regServerNameOut, CPhrase* phrase)
{
    KX_ASSERT(!reply.isEmpty());
    if (reply.isEmpty())
        return -1001;
    CXMLReader reader;
    if (!reader.loadInXMLByString(reply)) {
        LOG_CRITICAL << "Invalid Reg Server response" << CStringHelper::logExcerpt(xmlMaskSecrets(reply).toUtf8());
        setPhrase(phrase, 73);
        return -1006;
    }
    bool isNumber = false;
    const int status = reader.getString(QStringLiteral("status")).trimmed().toInt(&isNumber);
    if (!isNumber) {
        LOG_CRITICAL << "Error in Reg Server response" << CStringHelper::logExcerpt(xmlMaskSecrets(reply).toUtf8());
        setPhrase(phrase, 74);
        return -1006;
    }
    if (status != 0) {
        if (webAddress)
            *webAddress = reader.getString(QStringLiteral("url"));
        if (regServerNameOut)
            *regServerNameOut = reader.getString(QStringLiteral("servername"));
        LOG_CRITICAL << "Error on Reg Server" << status << CStringHelper::logExcerpt(xmlMaskSecrets(reply).toUtf8());
        return resultToPhrase(status, userName, phrase, false);
    }

    for (const char* element : {"distributor", "authenticationcode", "shadowkey", "userid", "deviceid"}) {
        if (!acceptServerValue(element, reader.getString(QLatin1String(element)))) {
            setPhrase(phrase, 73);
            return -1006;
        }
    }
    QString replyDistributor = reader.getString(QStringLiteral("distributor"));
    if (replyDistributor.isEmpty())
        replyDistributor = distributor;
    const QString authenticationCode = reader.getString(QStringLiteral("authenticationcode"));
    QString newShadowKey = reader.getString(QStringLiteral("shadowkey"));
    if (newShadowKey.isEmpty())
        newShadowKey = shadowKey;
    const QString hash = md5Hash.isEmpty() ? md5Password(password) : md5Hash;
    const quint64 userID = reader.getString(QStringLiteral("userid")).trimmed().toULongLong();
    const quint64 deviceID = reader.getString(QStringLiteral("deviceid")).trimmed().toULongLong();

    bool stored = false;
    {
        CTransactionGuard guard(this);
        if (guard.begin()) {
            setUserName(userName);
            setRegServerName(regServerName);
            setUserID(userID);
            setDeviceID(deviceID);
            setMD5Password(hash);
            setSHA256Password(password.isEmpty() ? QByteArray() : sha256Password(password));
            setUserEmail(email);
            setDistributor(replyDistributor);
            setAuthenticationCode(authenticationCode);
            setDefaultToLogin(defaultToLogin);
            setActivated(false);
            setPasswordWrong(false, newShadowKey);
            setLoginExpired(false);
            setUseAuthService(authServiceLogin);
            setAuthServiceCookie(authServiceCookie);
            stored = saveRegistrationData(false) && guard.commit();
        }
    }
    if (stored) {
        notifyLoginStatusChanged();
        return 0;
    }
    // Leaving the guard uncommitted has rolled the record back.
    return resultToPhrase(-2002, QString(), phrase, false);
}

int CRegServer::checkAndLogError(CXMLReader& reader)
{
    int code = 0;
    if (CRegServerAccess::hasException(reader, code))
        return code;
    const QString status = reader.getString(QStringLiteral("status"));
    if (status.isEmpty()) {
        LOG_CRITICAL << "Received empty status from Reg Server:" << reader.toString();
        return -1001;
    }
    bool isNumber = false;
    const int value = status.trimmed().toInt(&isNumber);
    if (!isNumber) {
        LOG_CRITICAL << "Received error status from Reg Server:" << status;
        return -1006;
    }
    if (value != 0)
        LOG_CRITICAL << "Received error status from Reg Server:" << value;
    return value;
}

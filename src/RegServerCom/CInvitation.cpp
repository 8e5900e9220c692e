#include "CInvitation.h"

#include <QRegularExpression>

#include "CGlobal.h"
#include "CPath.h"
#include "CTimeUtil.h"
#include "core/CPathValidator.h"
#include "core/CSpaceInvitation.h"
#include "cryptography/CStaticPasswordCrypter.h"

namespace {

const QLatin1String kSep("\\r\\n");

bool decryptHexValue(const CStaticPasswordCrypter& crypter, const QString& hex, QString* plain)
{
    const QByteArray text = hex.toLatin1();
    static const QRegularExpression hexDigits(QStringLiteral("^([0-9a-fA-F]{2})*$"));
    if (!hexDigits.match(hex).hasMatch())
        return false;
    QByteArray out;
    if (!crypter.decrypt(QByteArray::fromHex(text), out))
        return false;
    *plain = QString::fromUtf8(out);
    return true;
}

} // namespace

QString firstElementText(const QDomDocument& document, const QString& tag)
{
    const QDomNodeList nodes = document.elementsByTagName(tag);
    if (nodes.isEmpty())
        return QString();
    return nodes.at(0).toElement().text();
}

bool CInvitation::unarmour(const QString& armoured, QString* body)
{
    if (armoured.size() > kMaxDocumentBytes) {
        LOG_WARNING << "Invitation document refused: larger than" << kMaxDocumentBytes << "characters";
        return false;
    }
    static const QRegularExpression shape(
        QStringLiteral("^-----BEGIN INVITATION DOCUMENT-----\\\\r\\\\nVersion: [0-9]\\.[0-9]\\\\r\\\\n\\\\r\\\\n"
                       "((?:[0-9a-fA-F]{2})*)\\\\r\\\\n-----END INVITATION DOCUMENT-----\\\\r\\\\n$"));
    const QRegularExpressionMatch match = shape.match(armoured);
    if (!match.hasMatch())
        return false;
    *body = QString::fromUtf8(QByteArray::fromHex(match.captured(1).toLatin1()));
    return true;
}

QString CInvitation::wrapBody(const QString& body)
{
    QString inner = body;
    const QLatin1String declaration("<?xml version=\"1.0\"?>");
    if (inner.startsWith(declaration))
        inner.remove(0, declaration.size());
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><document distributor=\"Qlm\" version=\"1.0\">")
        + inner + QStringLiteral("</document>");
}

bool CInvitation::isValidRights(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,4}$"));
    return decimal.match(text).hasMatch() && text.toUInt() <= kMaxRights;
}

bool CInvitation::setDocument(const QString& text)
{
    if (text.size() > kMaxDocumentBytes) {
        LOG_WARNING << "Invitation document refused: larger than" << kMaxDocumentBytes << "characters";
        return false;
    }
    // The reader refuses a document type, and with it every entity.
    if (!m_Document.loadInXMLByString(text))
        return false;
    bool found = false;
    const QString command = m_Document.getString(QStringLiteral("Command"), &found);
    if (!found)
        return false;
    const int type = command.isEmpty() ? 0 : command.toInt();
    QString fields[3];
    const char* const names[3] = {"SpaceURL", "SpaceKey", "SpaceRights"};
    for (int i = 0; i < 3; ++i) {
        fields[i] = m_Document.getString(QLatin1String(names[i]), &found);
        if (!found)
            return false;
    }
    // Only a readable rights word is checked here; an encrypted one once it is
    // decrypted.
    if (type != INV_TYPE_INVITE_ENCRYPTED && !isValidRights(fields[2])) {
        LOG_WARNING << "Invitation refused: rights are no 12-bit decimal word";
        return false;
    }
    m_Type = type;
    m_SpaceURL = fields[0];
    m_SpaceKey = fields[1];
    m_SpaceRights = fields[2];
    return true;
}

bool CInvitation::decryptWithPassword(const QString& password)
{
    if (m_Type != INV_TYPE_INVITE_ENCRYPTED)
        return true;
    const CStaticPasswordCrypter crypter(password);
    QString url;
    QString key;
    QString rights;
    if (!decryptHexValue(crypter, m_SpaceURL, &url) || !decryptHexValue(crypter, m_SpaceKey, &key)
        || !decryptHexValue(crypter, m_SpaceRights, &rights))
        return false;
    if (!isValidRights(rights)) {
        LOG_WARNING << "Invitation refused: rights are no 12-bit decimal word";
        return false;
    }
    m_SpaceURL = url;
    m_SpaceKey = key;
    m_SpaceRights = rights;
    m_Type = INV_TYPE_INVITE;
    return true;
}

QString CInvitation::value(const QString& tag) const
{
    return m_Document.isLoaded() ? m_Document.getString(tag) : QString();
}

uint CInvitation::unsignedValue(const QString& tag, uint defaultValue) const
{
    const QString text = value(tag);
    return text.isEmpty() ? defaultValue : text.toUInt();
}

QString CInvitation::getSpaceName() const { return sanitizeSpaceName(value(QStringLiteral("SpaceName"))); }
QString CInvitation::getOriginalName() const { return sanitizeSpaceName(value(QStringLiteral("OriginalName"))); }
QByteArray CInvitation::getGlobalSpaceID() const { return value(QStringLiteral("GlobalSpaceID")).toLatin1(); }
QString CInvitation::getUserName() const { return value(QStringLiteral("UserName")); }

QString CInvitation::getUserDisplayName() const
{
    bool found = false;
    const QString name = m_Document.isLoaded() ? m_Document.getString(QStringLiteral("UserDisplayName"), &found)
                                               : QString();
    return found ? name : getUserName();
}

QString CInvitation::getRegServerName() const { return value(QStringLiteral("RegServerName")); }

QDateTime CInvitation::getInviteTime() const
{
    return msecsToDateTime(qint64(value(QStringLiteral("InviteTime")).toULongLong())).toLocalTime();
}

QString CInvitation::getComment() const { return value(QStringLiteral("Comment")); }

qint64 CInvitation::getTotalFileCount() const
{
    bool found = false;
    const QString total = m_Document.isLoaded() ? m_Document.getString(QStringLiteral("TotalFileCount"), &found)
                                                : QString();
    return (found ? total : value(QStringLiteral("FileCount"))).toLongLong();
}

qint64 CInvitation::getTotalSize() const
{
    bool found = false;
    const QString total =
        m_Document.isLoaded() ? m_Document.getString(QStringLiteral("TotalSize"), &found) : QString();
    return (found ? total : value(QStringLiteral("FileSystemSize"))).toLongLong();
}

QString CInvitation::getOwnerRegUserName() const { return value(QStringLiteral("OwnerRegUserName")); }
uint CInvitation::getLogPageSize() const { return unsignedValue(QStringLiteral("LogPageSize"), 2000); }
uint CInvitation::getServerFlags() const { return unsignedValue(QStringLiteral("ServerFlags"), 0); }

QDateTime CInvitation::getCreationTime() const
{
    const QString text = value(QStringLiteral("CreationTime"));
    if (text.isEmpty())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(text.toLongLong(), Qt::UTC);
}

uint CInvitation::getVersionCount() const { return unsignedValue(QStringLiteral("VersionCount"), 0xFFFFFFFFu); }
QByteArray CInvitation::getGlobalServerID() const { return value(QStringLiteral("GlobalServerID")).toLatin1(); }
QString CInvitation::getCreatorUserName() const { return value(QStringLiteral("CreatorUserName")); }
QString CInvitation::getCreatorRegServer() const { return value(QStringLiteral("CreatorRegServer")); }

void CInvitation::toSpaceInvitation(CSpaceInvitation* invitation) const
{
    // Sent percent-encoded, as stored (see CSpace::getSpaceURLLogString).
    invitation->SpaceURL = CTransferUrl(m_SpaceURL.toUtf8());
    invitation->GlobalSpaceID = getGlobalSpaceID();
    invitation->SpaceName = getSpaceName();
    invitation->OriginalName = getOriginalName();
    invitation->SpaceKey = m_SpaceKey;
    invitation->VersionCount = getVersionCount();
    invitation->GlobalServerID = getGlobalServerID();
    invitation->LogPageSize = getLogPageSize();
    invitation->SpaceRights = m_SpaceRights;
    invitation->CreationTime = getCreationTime();
    invitation->CreatorUserName = getCreatorUserName();
    invitation->CreatorRegServer = getCreatorRegServer();
    invitation->SpaceServerFlags = getServerFlags();
}

QString CInvitation::sanitizeSpaceName(const QString& name)
{
    if (name.isEmpty())
        return name;
    QString clean = name.normalized(QString::NormalizationForm_C);
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"\\\\/|*?\\x{0000}-\\x{001F}\\x{007F}]"));
    clean.replace(forbidden, QStringLiteral("_"));
    clean = clean.trimmed();
    // Cut to the name limits without splitting a surrogate pair.
    const auto cut = [&clean]() {
        return clean.size() > CPathValidator::MaxNameLength || clean.toUtf8().size() > CPath::MaxNameBytes;
    };
    while (!clean.isEmpty() && cut()) {
        clean.chop(1);
        if (!clean.isEmpty() && clean.at(clean.size() - 1).isHighSurrogate())
            clean.chop(1);
    }
    while (!clean.isEmpty() && (clean.endsWith(QLatin1Char('.')) || clean.at(clean.size() - 1).isSpace()))
        clean.chop(1);
    if (clean.isEmpty() || CPath::isInvalidFileName(clean, true)) {
        // A reserved device name or a short-name alias: a prefix makes it none.
        clean = QStringLiteral("Space_") + clean;
        while (!clean.isEmpty() && cut())
            clean.chop(1);
        if (CPath::isInvalidFileName(clean, true))
            clean = QStringLiteral("Space");
    }
    return clean;
}

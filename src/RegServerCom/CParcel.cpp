/*
 * Builds the items of the user's key repository, writes them as "parcel" elements and reads them
 * back. The init methods fill in plain content; toXML protects it by type on the way out, and
 * fromXML picks the matching reversal from the type it has read. A private key is sealed with a
 * key derived from the password hash, a public key travels as it is, and other content is
 * encrypted to a key pair in the key store. The login data supplies the password hash and the
 * server name used for this, so a parcel must be read with login data matching that of its
 * writing.
 */
#include "CParcel.h"

#include <QCryptographicHash>
#include <QDomElement>
#include <QStringList>
#include <QXmlStreamWriter>

#include "CGlobal.h"
#include "RegServerCom/CLoginData.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "cryptography/CSBaseKey.h"
#include "cryptography/CStaticKeyCrypter.h"
#include "cryptography/XRGMStore.h"

namespace {

// Mixed into the repository identifier so that it is no plain hash of the
// password hash; peers and the server know it as is.
const char kRepositorySalt[] = "Hq2!Wz8Lm_Yt6Rk0Pb3Nd9Cg5Vf1Xs7Jh4Qe2Uw8Zo6Ai0Ty3Bn5McK";

QString parcelStoreError(const XRGMStore& store)
{
    return QStringLiteral("%1:%2").arg(store.error().code()).arg(QString::fromUtf8(store.error().message()));
}

// The crypter of the user's private key: keyed by the password hash with its
// first byte inverted, so the key never equals the hash the server knows of.
bool parcelPrivateKeyCrypter(const CLoginData& login, QByteArray* key)
{
    QByteArray hash = login.getSHA256Password();
    // A login without a full 32-byte hash yields no key, and private key parcels can then be
    // neither written nor read.
    if (hash.size() != 32)
        return false;
    hash[0] = char(~quint8(hash[0]));
    *key = hash;
    return true;
}

} // namespace

int CParcel::getStatusNumber() const
{
    // The list "2,5" gives 2. Text that does not parse as a number gives 0, just like an empty
    // status.
    return m_Status.section(QLatin1Char(','), 0, 0).trimmed().toInt();
}

QString CParcel::parcelKey() const
{
    // Both parts go in with one arg call, so a "%2" inside the type is not mistaken for a place
    // holder. initFromKey takes this form apart again.
    return QStringLiteral("%1:%2").arg(m_Type, m_GlobalID);
}

// The init methods and fromXML all pass through here, so a reused parcel carries no field over
// from its earlier use.
void CParcel::clear()
{
    *this = CParcel();
}

QString CParcel::keyName(const QString& name, const CLoginData& login)
{
    return QStringLiteral("%1::%2").arg(name, login.getRegServerName());
}

QString CParcel::getRepositoryID(const CLoginData& login)
{
    const QByteArray hash = login.getSHA256Password();
    const QString userName = login.getUserName();
    if (hash.isEmpty() || userName.isEmpty())
        return QString();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(hash);
    // The size leaves out the terminating zero. Hash, salt and user name must keep this order and
    // these exact bytes: a user name in other letter case already gives a different identifier.
    digest.addData(kRepositorySalt, int(sizeof(kRepositorySalt) - 1));
    digest.addData(userName.toUtf8());
    // Not base64url: the server and other devices know the name in this form.
    QString id = QString::fromLatin1(digest.result().toBase64());
    // The 32 digest bytes make 44 base64 characters, the last being one "=" of padding; without it
    // 43 remain.
    id.chop(1);
    id.replace(QLatin1Char('+'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('-'));
    return id;
}

bool CParcel::toXML(QXmlStreamWriter& writer, const QString& keyOwner, const CLoginData& login) const
{
    // The content is prepared before the first element is written, so a failure here leaves the
    // writer's output untouched.
    QByteArray content;
    if (!m_Content.isEmpty()) {
        if (m_Type == QLatin1String(kUserPrivateKey)) {
            QByteArray key;
            QByteArray sealed;
            if (!parcelPrivateKeyCrypter(login, &key) || !CStaticKeyCrypter(key).encrypt(m_Content, sealed))
                return false;
            content = sealed.toBase64();
        } else if (m_Type == QLatin1String(kUserPublicKey)) {
            content = m_Content;
        } else {
            // Also taken by a parcel without a type, as initFromChange leaves it for a content
            // update. Only this branch uses keyOwner, which names the key pair the content is
            // encrypted to.
            XRGMStore store;
            CSVarchar armoured;
            const QByteArray name = keyName(keyOwner, login).toUtf8();
            if (!store.encryptMessageFor(m_Content.constData(), size_t(m_Content.size()), name.constData(),
                                         CSBaseKey::defaultPassPhrase(), armoured)) {
                LOG_CRITICAL << "ERROR" << parcelStoreError(store);
                return false;
            }
            content = QByteArray(armoured.chars(), int(armoured.length()));
        }
    }
    writer.writeStartElement(QStringLiteral("parcel"));
    // Leaving out empty values matches fromXML, where a missing child keeps the field's default.
    // The two numbers are turned into empty text when 0, so a 0 is not written either.
    const auto text = [&writer](const char* tag, const QString& value) {
        if (!value.isEmpty())
            writer.writeTextElement(QLatin1String(tag), value);
    };
    text("action", m_Action);
    text("id", m_ID ? QString::number(m_ID) : QString());
    text("type", m_Type);
    text("status", m_Status);
    text("publickeyid", m_PublicKeyID ? QString::number(m_PublicKeyID) : QString());
    text("globalid", m_GlobalID);
    text("content", QString::fromUtf8(content));
    writer.writeEndElement();
    return true;
}

bool CParcel::fromXML(const QDomElement& parcel, const QString& keyOwner, const CLoginData& login)
{
    clear();
    QByteArray content;
    for (QDomElement child = parcel.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const QString text = child.text();
        if (tag == QLatin1String("action"))
            m_Action = text;
        else if (tag == QLatin1String("found"))
            m_Found = text.trimmed() == QLatin1String("true");
        else if (tag == QLatin1String("id"))
            m_ID = text.trimmed().toULongLong();
        else if (tag == QLatin1String("type"))
            m_Type = text;
        else if (tag == QLatin1String("status"))
            m_Status = text;
        else if (tag == QLatin1String("publickeyid"))
            m_PublicKeyID = text.trimmed().toULongLong();
        else if (tag == QLatin1String("globalid"))
            m_GlobalID = text;
        else if (tag == QLatin1String("content"))
            content = text.toUtf8();
    }
    // Handled after the loop because the type decides how to unprotect, and its element may come
    // after the content. A parcel without content is complete at this point.
    if (content.isEmpty())
        return true;
    if (m_Type == QLatin1String(kUserPrivateKey)) {
        QByteArray key;
        QByteArray plain;
        // Undoes toXML in reverse order: base64 first, then the cipher. On failure the content
        // stays empty, but the other fields keep what was read.
        const QByteArray sealed = QByteArray::fromBase64(content);
        if (!parcelPrivateKeyCrypter(login, &key) || !CStaticKeyCrypter(key).decrypt(sealed, plain)) {
            LOG_CRITICAL << "ERROR private key parcel cannot be decrypted" << m_GlobalID;
            return false;
        }
        m_Content = plain;
    } else if (m_Type == QLatin1String(kUserPublicKey)) {
        m_Content = content;
    } else {
        // The owner's key pair by name: entry numbers differ between devices.
        XRGMStore store;
        CSVarbin plain;
        const QByteArray name = keyOwner.isEmpty() ? QByteArray() : keyName(keyOwner, login).toUtf8();
        if (!store.decryptMessageWith(content.constData(), name.isEmpty() ? nullptr : name.constData(),
                                      CSBaseKey::defaultPassPhrase(), plain)) {
            LOG_CRITICAL << "ERROR" << parcelStoreError(store);
            return false;
        }
        m_Content = QByteArray(plain.chars(), int(plain.length()));
    }
    return true;
}

void CParcel::initRepositoryRequest(const CLoginData& login)
{
    clear();
    m_Status = QStringLiteral("1");
    m_PublicKeyID = login.data()->m_UserPublicKeyID;
    m_GlobalID = getRepositoryID(login);
}

void CParcel::initSpaceKeyRequest(const QList<int>& statuses, const CLoginData& login)
{
    clear();
    m_Type = QLatin1String(kSpaceKey);
    QStringList texts;
    for (int status : statuses)
        texts.append(QString::number(status));
    m_Status = texts.join(QLatin1Char(','));
    m_PublicKeyID = login.data()->m_UserPublicKeyID;
}

void CParcel::initFromKey(const QString& key, const CLoginData& login)
{
    clear();
    m_Type = key.section(QLatin1Char(':'), 0, 0);
    // Takes everything after the first colon, so "space-key:a:b" gives the type "space-key" and
    // the global ID "a:b".
    m_GlobalID = key.section(QLatin1Char(':'), 1);
    m_PublicKeyID = login.data()->m_UserPublicKeyID;
}

void CParcel::initSpaceKey(const QString& action, const CSpace& space, const CLoginData& login)
{
    clear();
    m_Action = action;
    m_Type = QLatin1String(kSpaceKey);
    // Only the low 16 bits of the phase value are compared, so bits set above them do not hide an
    // archived Space.
    m_Status = (space.getPhase() & 0xFFFFu) == CSpace::P_ARCHIVED ? QStringLiteral("2") : QStringLiteral("1");
    m_PublicKeyID = login.data()->m_UserPublicKeyID;
    m_GlobalID = QString::fromLatin1(space.getGlobalID());
    setSpaceContent(space);
}

bool CParcel::initFromChange(const Change& change, const CLoginData& login)
{
    clear();
    m_Status = QString::number(change.m_Status);
    m_PublicKeyID = login.data()->m_UserPublicKeyID;
    m_GlobalID = change.m_GlobalID;
    // Kinds 1 and 2 finish without looking up the Space, so a deletion can be reported when the
    // Space is no longer here. Kinds 0 and 3 need the Space itself for their content.
    switch (change.m_Kind) {
    case 1: m_Action = QStringLiteral("update-status"); return true;
    case 2:
        m_Action = QStringLiteral("delete");
        // An empty status is left out of the XML, so a deletion carries none.
        m_Status.clear();
        return true;
    case 0:
    case 3: break;
    default: return true;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpaceByGlobalID(change.m_GlobalID.toLatin1());
    if (!space) {
        LOG_WARNING << "Space not found" << change.m_GlobalID;
        return false;
    }
    const quint32 phase = space->getPhase() & 0xFFFFu;
    // The comparison covers P_DELETED and every phase value above it.
    if (phase >= CSpace::P_DELETED) {
        LOG_WARNING << "Space is deleted" << change.m_GlobalID;
        return false;
    }
    if (change.m_Kind == 0) {
        // This starts with clear(), so the status taken from the change is replaced by 1 or 2
        // according to the Space's phase.
        initSpaceKey(QStringLiteral("insert,update-status"), *space, login);
        return true;
    }
    m_Action = change.m_Status != 0 ? QStringLiteral("update-status,update-content") : QStringLiteral("update-content");
    setSpaceContent(*space);
    return true;
}

void CParcel::setSpaceContent(const CSpace& space)
{
    // The record is kept in plain form here; protection is applied only when toXML writes the
    // parcel.
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartElement(QStringLiteral("Space"));
    space.writeSpaceInfo(writer);
    writer.writeEndElement();
    m_Content = bytes;
}

bool CParcel::initWithPublicKey(const CLoginData& login)
{
    const QString repositoryID = getRepositoryID(login);
    // The public key ID is given as 0, and toXML therefore writes no "publickeyid" for this
    // parcel.
    if (!initWithKey(QLatin1String(kUserPublicKey), repositoryID, 0, login))
        return false;
    m_GlobalID = repositoryID;
    return true;
}

bool CParcel::initWithPrivateKey(const QString& name, quint64 publicKeyID, const CLoginData& login)
{
    if (!initWithKey(QLatin1String(kUserPrivateKey), name, publicKeyID, login))
        return false;
    // The name only selects the key pair in the key store. The parcel itself goes under the
    // repository identifier, as the public key's does.
    m_GlobalID = getRepositoryID(login);
    return true;
}

bool CParcel::initWithKey(const QString& type, const QString& name, quint64 publicKeyID, const CLoginData& login)
{
    clear();
    m_Action = QStringLiteral("insert");
    m_Type = type;
    m_Status = QStringLiteral("1");
    m_PublicKeyID = publicKeyID;
    const QByteArray key = keyName(name, login).toUtf8();
    XRGMStore store;
    CSVarchar block;
    // A successful call with an empty block means that no key pair has this name; a failed call is
    // an error of the store and must not lead to a new key.
    if (!store.getNewestKeyBlock(key.constData(), block)) {
        LOG_CRITICAL << "ERROR" << parcelStoreError(store);
        return false;
    }
    // ErrorExists is accepted from the creation, since the pair is then present and the second
    // read below can fetch it.
    if (block.length() == 0) {
        // No key pair of that name yet: the user's key is made here.
        if (!store.createKey(key.constData()) && store.error().code() != XRGMStore::ErrorExists) {
            LOG_CRITICAL << "ERROR - generateNewKey()" << parcelStoreError(store);
            return false;
        }
    }
    // Read again for both types: a key just made was not in the first result, and a public key
    // parcel must carry the exported public blocks, not the block found above.
    block.clear();
    bool read = false;
    if (type == QLatin1String(kUserPublicKey))
        read = store.exportPublicKeyBlocks(key.constData(), nullptr, block);
    else
        read = store.getNewestKeyBlock(key.constData(), block);
    if (!read) {
        LOG_CRITICAL << "ERROR" << parcelStoreError(store);
        return false;
    }
    if (block.length() == 0) {
        LOG_CRITICAL << "vkey2 not found." << QString::fromUtf8(key);
        return false;
    }
    m_Content = QByteArray(block.chars(), int(block.length()));
    return true;
}

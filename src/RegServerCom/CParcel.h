#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class CLoginData;
class CSpace;
class QDomElement;
class QXmlStreamWriter;

// One item of the user's key repository on the registration server: the
// user's private key, the user's public key or the key record of one Space,
// with its XML form inside "getparcels" and "setparcels" and the protection
// of its content. A copyable value; the login record it is built from or
// written for is given to each operation.
class CParcel
{
public:
    static constexpr const char* kUserPrivateKey = "user-private-key";
    static constexpr const char* kUserPublicKey = "user-public-key";
    static constexpr const char* kSpaceKey = "space-key";

    // What the repository records of a Space (kind: 0 insert, 1 update-status,
    // 2 delete, 3 update-content).
    struct Change
    {
        QString m_GlobalID;
        int m_Kind = 0;
        int m_Status = 0;
        bool m_Announce = false;
    };

    QString getAction() const { return m_Action; }
    bool isFound() const { return m_Found; }
    quint64 getID() const { return m_ID; }
    QString getType() const { return m_Type; }
    QString getStatus() const { return m_Status; }
    quint64 getPublicKeyID() const { return m_PublicKeyID; }
    QString getGlobalID() const { return m_GlobalID; }
    QByteArray getContent() const { return m_Content; }
    // The first number of the status list; 0 when there is none.
    int getStatusNumber() const;
    // "type:globalid", the parcel's name in the announcements to other devices.
    QString parcelKey() const;

    void setAction(const QString& action) { m_Action = action; }
    void setFound(bool found) { m_Found = found; }
    void setID(quint64 id) { m_ID = id; }
    void setType(const QString& type) { m_Type = type; }
    void setStatus(const QString& status) { m_Status = status; }
    void setPublicKeyID(quint64 id) { m_PublicKeyID = id; }
    void setGlobalID(const QString& globalID) { m_GlobalID = globalID; }
    void setContent(const QByteArray& content) { m_Content = content; }

    // One "parcel" element with a child per non-empty field ("found" is the
    // server's and never written). The content is protected by type; false
    // (and nothing usable written) when it cannot be.
    bool toXML(QXmlStreamWriter& writer, const QString& keyOwner, const CLoginData& login) const;
    // Reads a "parcel" element; false when the content cannot be unprotected.
    bool fromXML(const QDomElement& parcel, const QString& keyOwner, const CLoginData& login);

    // ---- Builders; each takes the public key ID of the login record unless
    // said otherwise and clears found and id.
    void initRepositoryRequest(const CLoginData& login);
    void initSpaceKeyRequest(const QList<int>& statuses, const CLoginData& login);
    // From a parcel key "type:globalid".
    void initFromKey(const QString& key, const CLoginData& login);
    void initSpaceKey(const QString& action, const CSpace& space, const CLoginData& login);
    // False when the change names a Space that is missing or deleted.
    bool initFromChange(const Change& change, const CLoginData& login);
    // The user's key pair under the repository identifier, made when missing.
    bool initWithPublicKey(const CLoginData& login);
    bool initWithPrivateKey(const QString& name, quint64 publicKeyID, const CLoginData& login);
    // The Space record: one "Space" element with the Space's information.
    void setSpaceContent(const CSpace& space);

    // "name::regserver", the key store's name of a key pair of the user.
    static QString keyName(const QString& name, const CLoginData& login);
    // The identifier of the user's repository on the server (43 characters),
    // empty without a password hash or user name.
    static QString getRepositoryID(const CLoginData& login);

private:
    void clear();
    bool initWithKey(const QString& type, const QString& name, quint64 publicKeyID, const CLoginData& login);

    QString m_Action;
    bool m_Found = false;
    quint64 m_ID = 0;
    QString m_Type;
    QString m_Status;
    quint64 m_PublicKeyID = 0;
    QString m_GlobalID;
    QByteArray m_Content;
};

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDomDocument>
#include <QSharedPointer>
#include <QString>

#include "CXMLReader.h"

struct CSpaceInvitation;

// The command codes of the documents clients send each other through the
// registration server.
enum EInvitationType {
    INV_TYPE_INVITE = 100,
    INV_TYPE_INVITE_ENCRYPTED = 101,
    INV_TYPE_REJECT_INVITATION = 103,
    INV_TYPE_KICK_USER = 104,
    INV_TYPE_SPACE_DELETED = 105,
    INV_TYPE_DEPOT_CHANGED = 107,
    INV_TYPE_PARCEL_LIST = 112
};

// A received invitation: its parsed document, the Space data (decrypted once
// the password is known) and its state in tbl_invitation.
//
// Everything in the document comes from another user: the document is read by
// the project's XML reader (no DTD, no entities, bounded size), the rights
// must be a 12-bit word in decimal, and the Space names are made fit to name a
// folder before anyone reads them.
class CInvitation
{
public:
    // The largest armoured or wrapped document taken; an invitation is a few
    // kilobytes.
    static constexpr int kMaxDocumentBytes = 1024 * 1024;
    static constexpr uint kMaxRights = 0xFFF;

    CInvitation() = default;
    virtual ~CInvitation() = default;

    // The body of an armoured document, or false when the text is not exactly
    // one armour or is too large.
    static bool unarmour(const QString& armoured, QString* body);
    // The body inside the root element the reader parses.
    static QString wrapBody(const QString& body);

    bool setDocument(const QString& text);
    bool decryptWithPassword(const QString& password);

    int getType() const { return m_Type; }
    QString getSpaceURL() const { return m_SpaceURL; }
    QString getSpaceKey() const { return m_SpaceKey; }
    QString getSpaceRights() const { return m_SpaceRights; }

    // Folder-safe forms of the names the sender gave.
    QString getSpaceName() const;
    QString getOriginalName() const;
    QByteArray getGlobalSpaceID() const;
    QString getUserName() const;
    QString getUserDisplayName() const;
    QString getRegServerName() const;
    QDateTime getInviteTime() const;
    QString getComment() const;
    qint64 getTotalFileCount() const;
    qint64 getTotalSize() const;
    QString getOwnerRegUserName() const;
    uint getLogPageSize() const;
    uint getServerFlags() const;
    QDateTime getCreationTime() const;
    uint getVersionCount() const;
    QByteArray getGlobalServerID() const;
    QString getCreatorUserName() const;
    QString getCreatorRegServer() const;
    // The text of an element; empty when the document has none.
    QString value(const QString& tag) const;

    // What the Space layer needs to join from this invitation.
    void toSpaceInvitation(CSpaceInvitation* invitation) const;

    // Makes a name given by someone else usable as a folder name: characters
    // no folder name may hold become "_", trailing blanks and dots go, the
    // length is cut to the limits of a Space name, and what is left of a
    // reserved or empty name gets a prefix.
    static QString sanitizeSpaceName(const QString& name);
    // A rights word in decimal within 0 to 0xFFF.
    static bool isValidRights(const QString& text);

    quint32 m_ID = 0;
    quint32 m_ServerMessageID = 0;
    bool m_Read = false;

private:
    uint unsignedValue(const QString& tag, uint defaultValue) const;

    mutable CXMLReader m_Document;
    int m_Type = 0;
    QString m_SpaceURL;
    QString m_SpaceKey;
    QString m_SpaceRights;
};

using CInvitationPtr = QSharedPointer<CInvitation>;

// The text of the first element with that tag, empty when there is none.
QString firstElementText(const QDomDocument& document, const QString& tag);

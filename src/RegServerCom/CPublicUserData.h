#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// A user's public profile as the registration server keeps it (the "puddata"
// XML), and the store of profile pictures: one file per picture in the
// picture folder, named by the picture's global identifier. A null field is
// not given, an empty one is given as empty.
//
// Picture identifiers come from other users and become file names, so only a
// well-formed global identifier reaches the disk or the server.
class CPublicUserData
{
public:
    QString m_Initials;
    QString m_ProfilePic;
    QString m_FullName;
    QString m_ProfileEmail;
    QString m_Phone;
    QString m_Mobile;

    void unpackPublicUserData(const QString& xml);
    QString packPublicUserData() const;
    static void appendXmlElement(QString& out, const QString& element, const QString& value);

    // Stores the picture whole under its ID: it appears complete or not at all.
    static bool saveProfilePicture(const QString& id, const QByteArray& image);
    // The picture; an empty ID means this value's own picture.
    QByteArray loadProfilePicture(const QString& id) const;
    static void removeProfilePicture(const QString& id);
    static bool hasProfilePicture(const QString& id);
    static QUrl getProfilePictureUrl(const QString& id);
    // Fetches another user's picture from the registration server unless it
    // is stored already; notFound tells that the server has no such picture.
    static bool downloadProfilePicture(const QString& id, const QString& regServerName, const QString& pubDataSecret,
                                       bool* notFound);

    // Whether an ID may name a picture file; a refused one is logged.
    static bool isPictureID(const QString& id);
    // The picture folder, made for the user alone when create is set.
    static QString pictureFolder(bool create);
};

/*
 * Converts a user's public profile to and from its XML and keeps profile pictures as files named
 * by their identifiers. The profile side works on the six fields, where null means not given and
 * survives a round trip. The picture side is mostly static: an identifier is checked before it
 * becomes part of a path, and a download goes to the server only when no file of that name exists,
 * then stores the result through the same save path as a local picture.
 */
#include "CPublicUserData.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "CGlobal.h"
#include "CPrivateFile.h"
#include "CSettings.h"
#include "CXMLReader.h"
#include "RegServerCom/IRegServerCommands.h"
#include "core/CGlobalIDGenerator.h"

namespace {

// The order must match the field arrays in unpackPublicUserData and packPublicUserData, which pair
// tag and field by index. A new field needs its place in all three and a higher loop bound.
const char* const kPublicUserDataTags[] = {"initials", "profilepic", "fullname", "profileemail", "phone", "mobile"};

// Makes a renamed entry survive a crash of the machine.
void publicUserDataSyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void CPublicUserData::unpackPublicUserData(const QString& xml)
{
    CXMLReader reader;
    if (!reader.loadInXMLByString(xml)) {
        // Bad XML leaves the fields as they were, while readable XML sets all six, with null for a
        // missing element.
        LOG_CRITICAL << "Public User Data contains bad XML " << xml.left(1024);
        return;
    }
    QString* const fields[] = {&m_Initials, &m_ProfilePic, &m_FullName, &m_ProfileEmail, &m_Phone, &m_Mobile};
    for (int i = 0; i < 6; ++i) {
        bool found = false;
        QString value = reader.getValue(QLatin1String(kPublicUserDataTags[i]), QString(), &found);
        // An element given empty stays given.
        if (found && value.isNull())
            value = QLatin1String("");
        *fields[i] = found ? value : QString();
    }
}

QString CPublicUserData::packPublicUserData() const
{
    const QString* const fields[] = {&m_Initials, &m_ProfilePic, &m_FullName, &m_ProfileEmail, &m_Phone, &m_Mobile};
    QString body;
    for (int i = 0; i < 6; ++i) {
        if (!fields[i]->isNull())
            appendXmlElement(body, QLatin1String(kPublicUserDataTags[i]), *fields[i]);
    }
    bool any = false;
    for (const QString* field : fields)
        any = any || !field->isNull();
    // A profile with nothing given packs to a null string rather than an empty "puddata" element.
    // With only the initials "AB" given, the result is <puddata><initials>AB</initials></puddata>.
    if (!any)
        return QString();
    return QStringLiteral("<puddata>") + body + QStringLiteral("</puddata>");
}

void CPublicUserData::appendXmlElement(QString& out, const QString& element, const QString& value)
{
    QString text = value;
    static const QString special = QStringLiteral("\"&'<>");
    bool escape = false;
    for (const QChar c : value)
        escape = escape || special.contains(c);
    if (escape) {
        // The ampersand has to go first. Replaced later, it would also hit the entities made by
        // the other steps and turn "&lt;" into "&amp;lt;".
        text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        text.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    }
    // Only the value is escaped. The element name goes in as it stands, so callers must pass a
    // valid tag name.
    out += QLatin1Char('<') + element + QLatin1Char('>') + text + QLatin1String("</") + element + QLatin1Char('>');
}

bool CPublicUserData::isPictureID(const QString& id)
{
    if (CGlobalIDGenerator::isGlobalIDText(id))
        return true;
    LOG_CRITICAL << "Refused profile picture ID:" << id.left(64);
    return false;
}

QString CPublicUserData::pictureFolder(bool create)
{
    const QString folder = settings()->getProfilePicturesPath(false).toString();
    // A folder that cannot be made gives a null string, which saveProfilePicture reports as a
    // failed open, like a folder that is not set.
    if (create && !folder.isEmpty() && !CPrivateFile::makeFolder(folder))
        return QString();
    return folder;
}

bool CPublicUserData::saveProfilePicture(const QString& id, const QByteArray& image)
{
    if (!isPictureID(id))
        return false;
    const QString folder = pictureFolder(true);
    QString failure;
    if (folder.isEmpty()) {
        failure = QStringLiteral("Open failed");
    } else {
        // Written beside its place and renamed into it once complete.
        QSaveFile file(folder + QLatin1Char('/') + id);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = QStringLiteral("Open failed");
        } else {
            // Done while the file is still empty, before any picture data is in it.
            CPrivateFile::restrict(file);
            // A short write counts as failure. After it, flush hands Qt's buffer to the system and
            // fsync puts it on disk; both must precede the commit, or a crash could leave the
            // final name on incomplete data.
            if (file.write(image) != image.size())
                failure = QStringLiteral("Write failed");
            else if (!file.flush() || ::fsync(file.handle()) != 0)
                failure = QStringLiteral("Flush failed");
            else if (!file.commit())
                failure = QStringLiteral("Flush failed");
            if (!failure.isEmpty())
                file.cancelWriting();
        }
        // Synced only after the rename, because it is the folder's new entry that has to reach the
        // disk.
        if (failure.isEmpty())
            publicUserDataSyncFolder(folder);
    }
    if (!failure.isEmpty()) {
        LOG_CRITICAL << "Error saving profile picture:" << failure;
        return false;
    }
    return true;
}

QByteArray CPublicUserData::loadProfilePicture(const QString& id) const
{
    const QString used = id.isEmpty() ? m_ProfilePic : id;
    if (used.isEmpty())
        return QByteArray();
    if (!isPictureID(used))
        return QByteArray();
    QFile file(pictureFolder(false) + QLatin1Char('/') + used);
    QByteArray image;
    QString failure;
    if (!file.open(QIODevice::ReadOnly))
        failure = QStringLiteral("Open failed");
    else
        image = file.readAll();
    // A file that opens but holds no bytes is logged as a failed read too, so callers get an empty
    // array for every kind of failure.
    if (image.isEmpty()) {
        LOG_CRITICAL << "Error reading profile picture:" << (failure.isEmpty() ? QStringLiteral("Read failed") : failure);
    }
    return image;
}

void CPublicUserData::removeProfilePicture(const QString& id)
{
    if (id.isEmpty() || !isPictureID(id))
        return;
    const QString path = pictureFolder(false) + QLatin1Char('/') + id;
    // A picture that is already gone is no error; only a failed removal is logged.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        LOG_CRITICAL << "Failed to delete profile picture:" << path;
}

bool CPublicUserData::hasProfilePicture(const QString& id)
{
    if (id.isEmpty() || !isPictureID(id))
        return false;
    return QFileInfo::exists(pictureFolder(false) + QLatin1Char('/') + id);
}

QUrl CPublicUserData::getProfilePictureUrl(const QString& id)
{
    if (!hasProfilePicture(id))
        return QUrl();
    return QUrl::fromLocalFile(pictureFolder(true) + QLatin1Char('/') + id);
}

bool CPublicUserData::downloadProfilePicture(const QString& id, const QString& regServerName,
                                             const QString& pubDataSecret, bool* notFound)
{
    // Cleared before the first return, so the caller never sees an old value. It is set only for
    // eBlobNotFound, which separates a missing picture from other failures.
    if (notFound)
        *notFound = false;
    if (id.isEmpty() || regServerName.isEmpty() || pubDataSecret.isEmpty())
        return false;
    if (!isPictureID(id))
        return false;
    // A stored file is taken as the answer without asking the server, so a picture is not fetched
    // again under the same ID.
    if (hasProfilePicture(id))
        return true;
    QByteArray bytes;
    const int code = IRegServerCommands::current()->getUserBlob(regServerName, pubDataSecret, id, &bytes);
    if (code != 0) {
        if (code == IRegServerCommands::eBlobNotFound && notFound)
            *notFound = true;
        LOG_CRITICAL << "Cannot get profile picture" << code;
        return false;
    }
    return saveProfilePicture(id, bytes);
}

#include "CBackup.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QXmlStreamReader>

#include "CGlobal.h"
#include "CSettings.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CParcel.h"
#include "RegServerCom/CRegServer.h"
#include "services/CCreateNewSpace.h"
#include "core/CPathValidator.h"
#include "core/CServer.h"
#include "core/CServerIterator.h"
#include "core/CSpaceLocker.h"
#include "core/IBackupHook.h"
#include "core/CSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceManager.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CUserDataCrypter.h"

namespace {

QMutex& backupMutex()
{
    static QMutex s_Mutex;
    return s_Mutex;
}
CPath s_LastBackupPath; // guarded by backupMutex()

bool backupPhaseKept(quint32 phase)
{
    return phase <= 3 || (phase >= 5 && phase <= 16) || (phase >= 23 && phase <= 26) || phase == 28 || phase == 29;
}

bool backupFolderTextUsable(const QString& text)
{
    if (!text.startsWith(QLatin1Char('/')) || text.contains(QChar(0)))
        return false;
    for (const QString& part : text.split(QLatin1Char('/'))) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    return true;
}


class CBackupHook final : public IBackupHook
{
public:
    bool writeBackup(bool reuseLastFile) override
    {
        // Without a login there is no user to encrypt the file for.
        if (regServer()->getUserName().isEmpty())
            return false;
        return CBackup().backupSpacesAndServers(reuseLastFile);
    }
};

// Whether a parcel's content is one well-formed "Space" element, so that
// copying it cannot leave the backup's document unbalanced.
bool backupParcelIsSpace(const QByteArray& content)
{
    QXmlStreamReader reader(content);
    int depth = 0;
    int roots = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction: return false;
        default: break;
        }
        if (reader.isStartElement()) {
            if (depth == 0 && (++roots > 1 || reader.name() != QLatin1String("Space")))
                return false;
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return !reader.hasError() && roots == 1 && depth == 0;
}

// The Space records that Space-key parcels hold, for the Spaces not written
// yet; a parcel of another kind or with unusable content is left out.
void writeSpaceKeyParcels(CEncryptedXMLWriter& writer, const QList<CParcel>& parcels, QSet<QByteArray>* written)
{
    for (const CParcel& parcel : parcels) {
        if (parcel.getType() != QLatin1String(CParcel::kSpaceKey))
            continue;
        const QByteArray globalId = parcel.getGlobalID().toUtf8();
        if (globalId.isEmpty() || written->contains(globalId))
            continue;
        if (!backupParcelIsSpace(parcel.getContent())) {
            LOG_WARNING << "A Space-key parcel without a usable Space record is left out of the backup" << globalId;
            continue;
        }
        QXmlStreamReader reader(parcel.getContent());
        if (writer.copyTokens(reader))
            written->insert(globalId);
    }
}

// A Space made from the backup needs no invitation to it any more.
void removePendingInvitation(const QByteArray& globalSpaceID)
{
    QSharedPointer<CInvitation> invitation;
    if (regServer()->findInvitationByGlobalSpaceID(globalSpaceID, invitation) && invitation)
        regServer()->removeInvitation(invitation->m_ID, true);
}

} // namespace

void CBackup::registerHook()
{
    static CBackupHook* const s_Hook = new CBackupHook();
    IBackupHook::setHook(s_Hook);
}

CPath CBackup::lastBackupPath()
{
    QMutexLocker locker(&backupMutex());
    return s_LastBackupPath;
}

bool CBackup::backupSpacesAndServers(bool reuseLastFile, const QList<CParcel>& spaceKeyParcels)
{
    const QString userName = regServer()->getUserName();
    CUserDataCrypter crypter(userName);
    CEncryptedXMLWriter writer(&crypter);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));

    // Each record is copied under its own lock, released at once: callers
    // may hold a server or a Space, and the file is written after all locks
    // of ours are gone.
    writer.writeStartElement(QStringLiteral("ServerList"));
    CSpaceManager* spaces = spaceManager();
    CServerIterator servers = spaces->getServerIterator(false);
    QSharedPointer<CServer> server;
    while (servers.next(server)) {
        const CServerUnlocker release(server.data(), server);
        if (server->getServerFlags() & 0x2)
            continue;
        writer.writeStartElement(QStringLiteral("Server"));
        server->writeAccessElements(writer);
        writer.writeEndElement();
    }
    server.reset();
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("SpaceList"));
    QSet<QByteArray> written;
    for (quint32 id : spaces->getSpaceIDs()) {
        const QSharedPointer<CSpace> space = spaces->getSpace(id);
        if (!space || !backupPhaseKept(space->getPhase()))
            continue;
        const QByteArray globalId = space->getGlobalID();
        if (written.contains(globalId))
            continue;
        written.insert(globalId);
        writer.writeStartElement(QStringLiteral("Space"));
        space->writeSpaceInfo(writer);
        writer.writeEndElement();
    }
    writeSpaceKeyParcels(writer, spaceKeyParcels, &written);
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("UserList"));
    if (userManagerExists()) {
        for (const CUserAddress& address : userManager()->getAddresses()) {
            writer.writeStartElement(QStringLiteral("User"));
            writer.writeTextElement(QStringLiteral("UserName"), address.getUserRegName());
            writer.writeTextElement(QStringLiteral("RegServerName"), address.getRegServerName());
            writer.writeTextElement(QStringLiteral("UserEmail"), address.getRegEmail());
            writer.writeTextElement(QStringLiteral("AddressFlags"), QString::number(address.getAddressFlags()));
            writer.writeEndElement();
        }
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();

    CPath path;
    {
        QMutexLocker locker(&backupMutex());
        if (!reuseLastFile || s_LastBackupPath.isEmpty()) {
            const CPath folder = settings()->getPath(ESetting::BackupPath);
            if (folder.isEmpty() || !QDir().mkpath(folder.toString())) {
                LOG_CRITICAL << "cannot create the backup folder" << folder.toString();
                return false;
            }
            path = folder;
            path.append(regServer()->getDisplayName(false)
                + QStringLiteral("_%1.kxbk").arg(QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd+hh-mm-ss"))));
            s_LastBackupPath = path;
        } else {
            path = s_LastBackupPath;
        }
    }
    // Through a temporary file renamed into place, readable by the user only.
    if (!writer.writeFileEncrypted(path, &crypter)) {
        LOG_CRITICAL << "Failed to encrypt and save backup" << path.toString();
        return false;
    }
    return true;
}

bool CBackup::readBackupFile(const CPath& file, QList<QDomElement>* servers, QHash<QString, CSpaceInfo>* spaces,
                             QList<QDomElement>* users, QString* error)
{
    const QFileInfo info(file.toString());
    // Read whole into memory: a file beyond any backup's size is refused
    // before a byte is read.
    if (!info.isFile() || info.size() > kMaxBackupFileSize) {
        if (error)
            *error = CBackup::tr("Failed to decrypt file: %1").arg(file.toString());
        LOG_CRITICAL << "backup file missing or too large:" << file.toString() << info.size();
        return false;
    }
    CUserDataCrypter crypter(regServer()->getUserName());
    CEncryptedXMLReader reader(&crypter);
    if (!reader.readEncrypted(file, &crypter)) {
        if (error)
            *error = CBackup::tr("Failed to decrypt file: %1").arg(file.toString());
        return false;
    }
    bool parsed = false;
    const QDomDocument document = reader.getDocument(&parsed);
    if (!parsed || document.isNull()) {
        if (error)
            *error = CBackup::tr("Failed to parse file: %1").arg(file.toString());
        return false;
    }
    for (QDomElement list = document.documentElement().firstChildElement(); !list.isNull();
         list = list.nextSiblingElement()) {
        const QString tag = list.tagName();
        for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            if (tag == QLatin1String("ServerList") && servers) {
                servers->append(item);
            } else if (tag == QLatin1String("SpaceList") && spaces) {
                // The folder text as written: ".." or a relative folder is
                // no place a restore may write into, whatever it cleans to.
                const QString folder = item.firstChildElement(QStringLiteral("SpacePath")).text();
                if (!folder.isEmpty() && !backupFolderTextUsable(folder)) {
                    LOG_CRITICAL << "backup Space with an unusable folder skipped:"
                                 << item.firstChildElement(QStringLiteral("GlobalSpaceID")).text();
                    continue;
                }
                CSpaceInfo space;
                space.readFromXml(item);
                spaces->insert(QString::fromLatin1(space.GlobalSpaceID), space);
            } else if (tag == QLatin1String("UserList") && users) {
                users->append(item);
            }
        }
    }
    return true;
}

bool CBackup::readBackupFiles(const QList<CPath>& files, QList<QDomElement>* servers,
                              QHash<QString, CSpaceInfo>* spaces, QList<QDomElement>* users, QStringList* errors)
{
    bool ok = true;
    for (const CPath& file : files) {
        QString error;
        if (!readBackupFile(file, servers, spaces, users, &error)) {
            ok = false;
            if (errors)
                errors->append(error);
        }
    }
    return ok;
}

bool CBackup::importServers(const QList<QDomElement>& servers, int* imported, QStringList* errors)
{
    int count = 0;
    bool ok = true;
    for (const QDomElement& element : servers) {
        bool isNew = false;
        if (!spaceManager()->importServerFromBackup(element, false, QString(), false, isNew)) {
            const QString name = element.firstChildElement(QStringLiteral("RepositoryName")).text();
            if (errors)
                errors->append(CBackup::tr("Failed to import server: %1").arg(name));
            LOG_CRITICAL << "Failed to import server" << name;
            ok = false;
            continue;
        }
        if (isNew)
            ++count;
    }
    if (imported)
        *imported = count;
    return ok;
}

bool CBackup::checkImportedSpace(const CSpaceInfo& info, QString* error)
{
    if (!info.checkReceived(error))
        return false;
    // The Spaces folder of the record becomes the folder a restore writes
    // into: it must be a clean absolute path, and none of the program's own.
    const CPath path = info.SpacePath;
    if (path.isEmpty())
        return true;
    const QString text = path.toString();
    const bool clean = backupFolderTextUsable(text) && !path.isRoot() && !path.hasDriveLetter() && !path.isUNC();
    CPathValidator validator(path, info.SpaceName);
    if (!clean || !validator.validateSpaceParentPath(QList<int>(), false)) {
        if (error)
            *error = clean ? validator.getErrorMessage() : CBackup::tr("The Space's folder is invalid.");
        return false;
    }
    return true;
}

bool CBackup::importSpaces(const QList<CSpaceInfo>& spaces, int* imported, QStringList* errors)
{
    int count = 0;
    bool ok = true;
    for (const CSpaceInfo& info : spaces) {
        if (spaceManager()->getSpaceIDByGlobalID(info.GlobalSpaceID) != 0)
            continue;
        QString error;
        bool created = checkImportedSpace(info, &error);
        if (created) {
            CCreateNewSpace creator;
            created = creator.createArchiveSpace(info, false);
            error = creator.lastError();
        }
        if (!created) {
            if (errors)
                errors->append(CBackup::tr("Failed to import Space \"%2\": %1", "SPACEFOLDER").arg(error, info.SpaceName));
            LOG_CRITICAL << "Failed to import Space:" << error << info.GlobalSpaceID << info.SpaceName;
            ok = false;
            continue;
        }
        ++count;
        removePendingInvitation(info.GlobalSpaceID);
    }
    if (imported)
        *imported = count;
    return ok;
}

bool CBackup::importUsers(const QList<QDomElement>& users, int* imported, QStringList* errors)
{
    int count = 0;
    bool ok = true;
    for (const QDomElement& element : users) {
        const QString name = element.firstChildElement(QStringLiteral("UserName")).text();
        const QString server = element.firstChildElement(QStringLiteral("RegServerName")).text();
        const QString email = element.firstChildElement(QStringLiteral("UserEmail")).text();
        bool numeric = false;
        const uint flags = element.firstChildElement(QStringLiteral("AddressFlags")).text().toUInt(&numeric);
        KX_ASSERT(numeric);
        // The backup's own record is what is added: no registration-server
        // search per user, which would hold the import up.
        if (userManager()->findAddressID(name, email) != 0)
            continue;
        if (!userManager()->addOrUpdateAddress(name, server, email, flags != 0 ? 3 : 2)) {
            if (errors)
                errors->append(CBackup::tr("Failed to import user: %1").arg(QStringLiteral("%1 <%2>").arg(name, email)));
            LOG_CRITICAL << "Failed to import user:" << name << server << email;
            ok = false;
            continue;
        }
        LOG_INFO << "Imported user:" << name << server << email;
        ++count;
    }
    if (imported)
        *imported = count;
    return ok;
}

bool CBackup::importBackupFile(const CPath& file, bool backupAfterImport, int* importedSpaces)
{
    CBackup backup;
    QList<QDomElement> servers;
    QHash<QString, CSpaceInfo> spaces;
    QList<QDomElement> users;
    if (!backup.readBackupFile(file, &servers, &spaces, &users, nullptr))
        return false;
    int serverCount = 0;
    int spaceCount = 0;
    int userCount = 0;
    backup.importServers(servers, &serverCount, nullptr);
    backup.importSpaces(spaces.values(), &spaceCount, nullptr);
    backup.importUsers(users, &userCount, nullptr);
    if (importedSpaces)
        *importedSpaces = spaceCount;
    if (backupAfterImport && (serverCount > 0 || spaceCount > 0))
        spaceManager()->autoBackupSpacesAndServers();
    return true;
}

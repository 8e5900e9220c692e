// The operations that delete for good, publish and comment.
#include <algorithm>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBVersionFlag.h"
#include "sync/CGenerateEvent.h"
#include "sync/CVersionActionState.h"

namespace {

constexpr int kSettingDefaultPublishExpiryDays = 102;

CEvent stampedFor(CEvent::EventType type, quint32 spaceID, const QByteArray& groupID)
{
    CEvent event(type);
    event.header.initialize(int(spaceID));
    event.header.setEventGroupGlobalID(groupID);
    return event;
}

bool hasRight(const CSpace& space, quint32 right, const char* expression)
{
    if (space.getLocalUserRights() & right)
        return true;
    kxPrintAssert(expression, __FILE__, __LINE__);
    return false;
}

// The password encrypted for the local store; empty when none is given.
bool encryptPassword(bool hasPassword, const QString& password, QByteArray* encrypted)
{
    encrypted->clear();
    if (!hasPassword || password.isEmpty())
        return true;
    const bool ok = CUserDataCrypter(LoginData::userName()).encrypt(password.toUtf8(), *encrypted);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        encrypted->clear();
    }
    return ok;
}

// Every folder after all entries below it: a folder's Path is a proper
// prefix of its descendants' Paths, so descending order puts them first.
QList<CDBFile> contentFirst(QList<CDBFile> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const CDBFile& a, const CDBFile& b) {
        return a.getPath() > b.getPath();
    });
    return entries;
}

QList<CDBFile> trashedEntries(quint32 spaceID, const QString& below, bool* ok)
{
    CDBQuery query = CDBAPI().getFileList({spaceID}, below,
                                          CDBFileFlag::getSqlValueList(CDBFileFlag::Trashed | CDBFileFlag::Visible, 0),
                                          true, true, false, true, 0, QString(), 0, true, 0, 0);
    return CDBFile::listFromQuery(query, ok);
}

// The trashed entries of a Space whose local member may delete for good, and
// the deleting device; false when nothing may go.
bool finalDeleteCandidates(quint32 spaceID, QString* deleter, QList<CDBFile>* entries)
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    if (!hasRight(*space, CRightMap::eFileDeleteFinally,
                  "(space->getLocalUserRights() & CRightMap::eFileDeleteFinally)"))
        return false;
    *deleter = space->getLocalDeviceGlobalID();
    bool ok = false;
    *entries = trashedEntries(spaceID, QStringLiteral("/"), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

CEvent CGenerateEvent::buildDeleteFileVersionEvent(const CDBVersion& version, const QByteArray& groupID,
                                                   const QDateTime& time, const QString& deleter)
{
    CEvent event = stampedFor(CEvent::ET_DeleteFileVersion, version.getSpaceID(), groupID);
    event.deleteFileVersion.setVersionGlobalID(version.getGlobalID());
    event.deleteFileVersion.setVersionDeleteTime(time);
    event.deleteFileVersion.setVersionDeleterID(deleter.toLatin1());
    return event;
}

QList<CEvent> CGenerateEvent::buildDeleteVersionEvents(quint32 fileID, const QByteArray& groupID,
                                                       const QDateTime& time, const QString& deleter)
{
    QList<CEvent> events;
    bool ok = false;
    CDBQuery query = CDBAPI().getVersionsOfFileAscending(fileID, QString());
    const QList<CDBVersion> versions = CDBVersion::listFromQuery(query, &ok);
    if (!ok)
        return events;
    for (const CDBVersion& version : versions) {
        if (!(version.getFlags() & CDBVersionFlag::Deleted))
            events << buildDeleteFileVersionEvent(version, groupID, time, deleter);
    }
    return events;
}

void CGenerateEvent::deleteFileVersion(quint32 versionID)
{
    if (isDeviceWipedOut())
        return;
    CDBVersion version;
    CDBFile file;
    if (!readVersionAndFile(versionID, &version, &file))
        return;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
    if (!space)
        return;
    const CSpaceActionValidator validator(file.getSpaceID());
    const bool actionAllowed = CVersionActionState(file.getID(), {versionID}).canChangeVersion(validator);
    if (!actionAllowed) {
        kxPrintAssert("actionAllowed", __FILE__, __LINE__);
        return;
    }
    const CEvent ev = buildDeleteFileVersionEvent(version, m_GroupGlobalID, QDateTime::currentDateTimeUtc(),
                                                  space->getLocalDeviceGlobalID());
    if (!ev.isValid()) {
        kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
        return;
    }
    addEvent(ev, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eNoHistory);
}

void CGenerateEvent::deleteFinally(quint32 fileID)
{
    if (isDeviceWipedOut())
        return;
    bool ok = false;
    const CDBFile file = CDBFile::getFileByID(fileID, &ok);
    if (!(ok && file.isValid(true) && (file.getFlags() & CDBFileFlag::Trashed))) {
        kxPrintAssert("ok && file.isValid() && file.isTrashed()", __FILE__, __LINE__);
        return;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
    if (!space)
        return;
    if (!hasRight(*space, CRightMap::eFileDeleteFinally,
                  "(space->getLocalUserRights() & CRightMap::eFileDeleteFinally)"))
        return;
    const QString deleter = space->getLocalDeviceGlobalID();
    if (file.getFlags() & CDBFileFlag::Directory) {
        CPath own(file.getPath());
        own.append(CPath(file.getName()));
        QList<CDBFile> entries = trashedEntries(file.getSpaceID(), own.toString(true, false), &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return;
        }
        entries = contentFirst(entries);
        entries << file;
        deleteEntriesFinally(file.getSpaceID(), deleter, entries);
        return;
    }
    const QList<CEvent> events
        = buildDeleteVersionEvents(file.getID(), m_GroupGlobalID, QDateTime::currentDateTimeUtc(), deleter);
    for (const CEvent& ev : events) {
        if (!ev.isValid()) {
            kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
            return;
        }
        if (!addEvent(ev, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eNoHistory))
            return;
    }
}

void CGenerateEvent::emptyTrash(quint32 spaceID)
{
    if (isDeviceWipedOut())
        return;
    QString deleter;
    QList<CDBFile> entries;
    if (!finalDeleteCandidates(spaceID, &deleter, &entries))
        return;
    deleteEntriesFinally(spaceID, deleter, contentFirst(entries));
}

void CGenerateEvent::deleteTrashedBefore(quint32 spaceID, const QDateTime& limit)
{
    QString deleter;
    QList<CDBFile> all;
    if (!finalDeleteCandidates(spaceID, &deleter, &all))
        return;
    const double limitMs = double(limit.toMSecsSinceEpoch());
    QList<CDBFile> old;
    for (const CDBFile& entry : all) {
        if (entry.getTrashTimeMSecs() < limitMs)
            old << entry;
    }
    deleteEntriesFinally(spaceID, deleter, contentFirst(old));
}

void CGenerateEvent::deleteEntriesFinally(quint32 spaceID, const QString& deleter, const QList<CDBFile>& entries)
{
    if (spaceID == 0) {
        kxPrintAssert("spaceID", __FILE__, __LINE__);
        return;
    }
    if (deleter.isEmpty()) {
        kxPrintAssert("!deleter.isEmpty()", __FILE__, __LINE__);
        return;
    }
    if (entries.isEmpty() || isDeviceWipedOut())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const CDBFile& entry : entries) {
        const CSpacePathKey key(spaceID, CPath(entry.getPath()), CPath(entry.getName()),
                                (entry.getFlags() & CDBFileFlag::Trashed) != 0);
        if (entry.getFlags() & CDBFileFlag::Directory) {
            CEvent ev = stampedFor(CEvent::ET_DeleteDirectory, entry.getSpaceID(), m_GroupGlobalID);
            ev.deleteDirectory.setFilePath(entry.getPath());
            ev.deleteDirectory.setFileName(entry.getName());
            if (!ev.isValid()) {
                kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
                return;
            }
            if (!addEvent(ev, spaceID, {key}, eNoHistory))
                return;
            continue;
        }
        const QList<CEvent> events = buildDeleteVersionEvents(entry.getID(), m_GroupGlobalID, now, deleter);
        for (const CEvent& ev : events) {
            if (!ev.isValid()) {
                kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
                return;
            }
            if (!addEvent(ev, spaceID, {key}, eNoHistory))
                return;
        }
    }
}

void CGenerateEvent::publishVersion(quint32 versionID, bool hasExpiry, const QDateTime& expiry, bool hasPassword,
                                    const QString& password)
{
    if (isDeviceWipedOut())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime expiryTime = expiry;
    if (!hasExpiry) {
        const qint64 days = settings()->getInt(kSettingDefaultPublishExpiryDays);
        expiryTime = days > 0 ? now.addDays(days) : QDateTime();
    }
    QByteArray encrypted;
    if (!encryptPassword(hasPassword, password, &encrypted))
        return;
    CDBVersion version;
    CDBFile file;
    bool ok = false;
    version = CDBVersion::getVersionByID(versionID, &ok);
    if (!(ok && version.isValid(true))) {
        kxPrintAssert("ok && version.isValid()", __FILE__, __LINE__);
        return;
    }
    if (!(version.getSize() > 0)) {
        kxPrintAssert("version.getSize() > 0", __FILE__, __LINE__);
        return;
    }
    file = CDBFile::getFileByID(version.getFileID(), &ok);
    if (!(ok && file.isValid(true))) {
        kxPrintAssert("ok && file.isValid()", __FILE__, __LINE__);
        return;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
    if (!space)
        return;
    if (!hasRight(*space, CRightMap::eFilePublishVersion,
                  "(space->getLocalUserRights() & CRightMap::eFilePublishVersion)"))
        return;
    CEvent ev(CEvent::ET_SetPublishData);
    CSetPublishDataEvent& view = ev.setPublishData;
    view.setVersionGlobalID(version.getGlobalID());
    view.setPublishName(file.getName());
    view.setPublishTime(now);
    view.setPublisherID(space->getLocalDeviceGlobalID().toLatin1());
    view.setPublished();
    view.setPublishExpiryTime(expiryTime);
    view.setPublishFlags(encrypted.isEmpty() ? 0 : 1);
    view.setPublishPassword(encrypted);
    addEvent(ev, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eNoHistory);
}

void CGenerateEvent::changePublication(quint32 versionID, bool hasExpiry, const QDateTime& expiry,
                                       bool hasPassword, const QString& password)
{
    if (isDeviceWipedOut())
        return;
    if (!(hasExpiry || hasPassword)) {
        kxPrintAssert("expiryTime || password", __FILE__, __LINE__);
        return;
    }
    QByteArray encrypted;
    if (!encryptPassword(hasPassword, password, &encrypted))
        return;
    CDBQuery rows = CDBAPI().getActivePublicationOfVersion(versionID);
    while (rows.isActive() && rows.next()) {
        CDBVersion version;
        CDBFile file;
        if (!readVersionAndFile(rows.getUInt(QStringLiteral("VersionID")), &version, &file))
            return;
        QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
        if (!space)
            return;
        if (!hasRight(*space, CRightMap::eFilePublishVersion,
                      "(space->getLocalUserRights() & CRightMap::eFilePublishVersion)"))
            return;
        CEvent ev(CEvent::ET_SetPublishData);
        CSetPublishDataEvent& view = ev.setPublishData;
        view.setVersionGlobalID(version.getGlobalID());
        view.setPublishName(rows.getString(QStringLiteral("PublishName")));
        if (hasExpiry)
            view.setPublishExpiryTime(expiry);
        if (hasPassword) {
            view.setPublishFlags(encrypted.isEmpty() ? 0 : 1);
            view.setPublishPassword(encrypted);
        }
        addEvent(ev, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eNoHistory);
    }
}

void CGenerateEvent::unpublishVersion(quint32 versionID)
{
    if (isDeviceWipedOut())
        return;
    CDBQuery rows = CDBAPI().getActivePublicationOfVersion(versionID);
    unpublishPublications(rows);
}

void CGenerateEvent::unpublishFile(quint32 fileID)
{
    if (isDeviceWipedOut())
        return;
    CDBQuery rows = CDBAPI().getActivePublicationsOfFile(fileID);
    unpublishPublications(rows);
}

void CGenerateEvent::unpublishPublications(CDBQuery& query)
{
    while (query.isActive() && query.next()) {
        const quint32 versionID = query.getUInt(QStringLiteral("VersionID"));
        if (versionID == 0) {
            kxPrintAssert("versionID", __FILE__, __LINE__);
            return;
        }
        if (isDeviceWipedOut())
            return;
        CDBVersion version;
        CDBFile file;
        if (!readVersionAndFile(versionID, &version, &file))
            return;
        QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
        if (!space)
            return;
        const quint32 rights = space->getLocalUserRights();
        if (!((rights & CRightMap::eFilePublishVersion) || (rights & CRightMap::eFileDeleteFinally))) {
            kxPrintAssert("((space->getLocalUserRights() & CRightMap::eFilePublishVersion) || "
                          "(space->getLocalUserRights() & CRightMap::eFileDeleteFinally))",
                          __FILE__, __LINE__);
            return;
        }
        CEvent ev(CEvent::ET_SetPublishData);
        CSetPublishDataEvent& view = ev.setPublishData;
        view.setVersionGlobalID(version.getGlobalID());
        view.setPublishName(query.getString(QStringLiteral("PublishName")));
        view.setPublishTime(QDateTime::currentDateTimeUtc());
        view.setPublisherID(space->getLocalDeviceGlobalID().toLatin1());
        view.setUnPublished();
        addEvent(ev, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eNoHistory);
    }
}

void CGenerateEvent::comment(quint32 spaceID, quint32 versionID, const QString& text, const QStringList& emailUsers)
{
    if (text.isEmpty()) {
        kxPrintAssert("!comment.isEmpty()", __FILE__, __LINE__);
        return;
    }
    if (isDeviceWipedOut())
        return;
    CDBVersion version;
    CDBFile file;
    if (versionID != 0 && !readVersionAndFile(versionID, &version, &file))
        return;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return;
    if (!hasRight(*space, CRightMap::eFileChange, "(space->getLocalUserRights() & CRightMap::eFileChange)"))
        return;
    // A version of another Space would lock and comment in the wrong place.
    if (versionID != 0 && file.getSpaceID() != spaceID) {
        kxPrintAssert("file.getSpaceID() == spaceID", __FILE__, __LINE__);
        return;
    }
    CEvent ev(CEvent::ET_SetCommentData);
    CSetCommentDataEvent& view = ev.setCommentData;
    view.setComment(text);
    view.setCommenterID(space->getLocalDeviceGlobalID().toLatin1());
    view.setCommentTime(QDateTime::currentDateTimeUtc());
    view.setCommentGlobalID(CGlobalIDGenerator::instance()->generate());
    if (versionID != 0)
        view.setVersionGlobalID(version.getGlobalID());
    view.setEmailUsers(emailUsers);
    view.setCommented();
    QList<CSpacePathKey> keys;
    if (versionID != 0)
        keys << CSpacePathKey::fromFile(file);
    addEvent(ev, spaceID, keys, eNoHistory);
}

void CGenerateEvent::deleteComment(quint32 commentID)
{
    if (isDeviceWipedOut())
        return;
    CDBQuery query = CDBAPI().getComment(commentID);
    if (!(query.isActive() && query.isSelect())) {
        kxPrintAssert("(query.isActive() && query.isSelect())", __FILE__, __LINE__);
        return;
    }
    if (!query.next())
        return;
    const quint32 spaceID = query.getUInt(QStringLiteral("SpaceID"));
    const quint32 versionID = query.getUInt(QStringLiteral("VersionID"));
    const QByteArray globalID = query.getByteArray(QStringLiteral("GlobalID"));
    CDBVersion version;
    CDBFile file;
    if (versionID != 0 && !readVersionAndFile(versionID, &version, &file))
        return;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return;
    if (!hasRight(*space, CRightMap::eFileChange, "(space->getLocalUserRights() & CRightMap::eFileChange)"))
        return;
    CEvent ev(CEvent::ET_SetCommentData);
    CSetCommentDataEvent& view = ev.setCommentData;
    view.setCommentGlobalID(globalID);
    if (versionID != 0)
        view.setVersionGlobalID(version.getGlobalID());
    view.setUnCommented();
    QList<CSpacePathKey> keys;
    if (versionID != 0)
        keys << CSpacePathKey::fromFile(file);
    addEvent(ev, spaceID, keys, eNoHistory);
}

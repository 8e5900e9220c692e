#pragma once

#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "CPath.h"
#include "CSpacePathKey.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "events/CEvent.h"

class COverrideCursor;
class CSpace;

// The one way in which a user action (GUI models, local API, importer, the
// trash clean-up) changes a Space: every operation checks the local member's
// rights and its preconditions, builds events, stamps them as GUI events of
// this generator's group and locks the paths they touch; commit() hands them
// to the Spaces' GUI event managers, which apply them and release the group's
// locks when done. A generator belongs to the thread that made it. While it
// lives the user interface shows the busy cursor.
class CGenerateEvent : public QObject
{
public:
    enum MoveMode { eMoveToTrash = 0, eRestoreFromTrash = 1, eMove = 2 };

    // History codes of an import: no history, a new file, a new version.
    enum EHistoryCode { eNoHistory = 0, eHistoryNewFile = 2, eHistoryNewVersion = 3 };

    // One generated event and where it goes.
    struct EventItem
    {
        quint32 spaceID = 0;
        int historyEventCode = eNoHistory;
        CEvent event;
    };

    CGenerateEvent();
    // Releases the locks of items that were never committed.
    ~CGenerateEvent() override;
    CGenerateEvent(const CGenerateEvent&) = delete;
    CGenerateEvent& operator=(const CGenerateEvent&) = delete;

    // ---- Frame ---------------------------------------------------------------
    // Locks every key exclusively, stamps the event and collects it.
    bool addEvent(const CEvent& event, quint32 spaceID, const QList<CSpacePathKey>& keys, int historyEventCode);
    // lockType: CSpacePathLock::eExclusive or eShared. A refusal releases the
    // group's locks, discards its items and blocks the generator until commit.
    bool lockPath(const CSpacePathKey& key, int lockType);
    bool hasLockConflict() const;
    QByteArray getGroupGlobalID() const { return m_GroupGlobalID; }
    // The collected items, in order (callers decide whether to commit).
    const QList<EventItem>& items() const { return m_Items; }
    // Hands the items to their Spaces in ascending Space ID and starts a new
    // group; the result holds every handed-over item under its event ID.
    QMap<quint32, EventItem> commit();
    // Ends items that will not be applied as failed.
    static void cancelItems(const QList<EventItem>& items);

    // ---- Files, versions and folders -----------------------------------------
    void newGuiFileVersion(quint32 spaceID, const CPath& target, const CPath& source, bool deleteSource);
    void newGuiFileVersionChecked(quint32 spaceID, const CPath& target, const CPath& source, bool deleteSource);
    void importFileVersion(quint32 fileID, const CPath& source);
    // An empty target becomes the default export path, written back.
    void exportFileVersion(quint32 versionID, CPath& target);
    void createDirectory(quint32 spaceID, const CPath& path, bool trashed);
    void createDirectoryIn(quint32 parentID, const QString& name, bool trashedAtRoot);
    // targetParentID 0 keeps the parent, an empty name keeps the name.
    void move(quint32 fileID, quint32 targetParentID, const QString& newName, MoveMode mode);
    void setCurrentFileVersion(quint32 versionID, bool resolveConflict);

    // ---- Deletion, publication and comments ----------------------------------
    void deleteFileVersion(quint32 versionID);
    void deleteFinally(quint32 fileID);
    void emptyTrash(quint32 spaceID);
    void deleteTrashedBefore(quint32 spaceID, const QDateTime& limit);
    void deleteEntriesFinally(quint32 spaceID, const QString& deleter, const QList<CDBFile>& entries);
    static QList<CEvent> buildDeleteVersionEvents(quint32 fileID, const QByteArray& groupID, const QDateTime& time,
                                                  const QString& deleter);
    static CEvent buildDeleteFileVersionEvent(const CDBVersion& version, const QByteArray& groupID,
                                              const QDateTime& time, const QString& deleter);
    // An optional value is given when its flag is set.
    void publishVersion(quint32 versionID, bool hasExpiry, const QDateTime& expiry, bool hasPassword,
                        const QString& password);
    void changePublication(quint32 versionID, bool hasExpiry, const QDateTime& expiry, bool hasPassword,
                           const QString& password);
    void unpublishVersion(quint32 versionID);
    void unpublishFile(quint32 fileID);
    // Version 0 comments the Space itself.
    void comment(quint32 spaceID, quint32 versionID, const QString& text, const QStringList& emailUsers);
    void deleteComment(quint32 commentID);

    // ---- Checks shared by the operations ---------------------------------------
    // A name of one entry: not empty, not "." or "..", no '/', '\' or NUL.
    static bool isValidEntryName(const QString& name);
    // A path inside a Space: rooted at "/" (or relative), with valid names.
    static bool isValidSpacePath(const CPath& path);
    static bool isDeviceWipedOut();
    // Reads a version and its file; false (with the assertion) when either is
    // missing or not valid.
    static bool readVersionAndFile(quint32 versionID, CDBVersion* version, CDBFile* file);

private:
    bool applyMoveMode(CDBFile& target, MoveMode mode, const QDateTime& now, const CSpace& space);
    void unpublishPublications(class CDBQuery& query);
    // Drops every item and releases the group's locks.
    void discardGroup();

    QList<EventItem> m_Items;
    QByteArray m_GroupGlobalID;
    CSpacePathKey m_ConflictingLock;
    std::unique_ptr<COverrideCursor> m_Cursor;
};

Q_DECLARE_METATYPE(CGenerateEvent::EventItem)

#pragma once

#include <vector>

#include <QDateTime>
#include <QHash>
#include <QObject>

#include "CLocking.h"
#include "db/CPublishMeta.h"

// Which files and versions of each Space have comments and which versions
// are published, for the rows of the lists and the local API, without a
// statement per row. A Space is read whole when the cache is made and when
// the hub says the Space changed; single comments and publications follow
// the hub's signals. A publication whose expiry time has passed drops out of
// every answer at the next publish question, without a timer. Questions are
// safe from any thread; the slots run on the thread that made the cache.
class CGuiVersionStatusCache : public QObject
{
    Q_OBJECT

public:
    static CGuiVersionStatusCache* instance();
    // The cache when it was made already, else nullptr (never makes it).
    static CGuiVersionStatusCache* existingInstance();

    bool hasSpaceComments(quint32 spaceID) const;
    bool hasFileComments(quint32 spaceID, quint32 fileID) const;
    bool hasVersionComments(quint32 spaceID, quint32 fileID, quint32 versionID) const;

    bool hasPublishedVersions(quint32 spaceID);
    bool hasPublishedFileVersions(quint32 spaceID, quint32 fileID);
    unsigned getPublishedVersionCount(quint32 spaceID, quint32 fileID);
    bool isPublished(quint32 spaceID, quint32 fileID, quint32 versionID);
    // Copies the entry into meta; an empty meta and false when there is none.
    bool getPublishInfo(quint32 spaceID, quint32 fileID, quint32 versionID, CPublishNameMeta& meta);

    // Reads the Spaces again; returns how long the cache's own lock was held,
    // in microseconds. The rows are read outside that lock, so questions
    // meanwhile are answered from the tables being replaced.
    qint64 loadSpaces(const QList<quint32>& spaceIDs);
    // Drops every table, when the database was closed or replaced.
    void forgetAll();

public slots:
    void onSpaceChanged(quint32 spaceID);
    void onFileVersionCommented(quint32 spaceID, quint32 fileID, quint32 versionID, quint32 commentID);
    void onFileVersionUncomment(quint32 spaceID, quint32 fileID, quint32 versionID, quint32 commentID);
    void onFileCommentsDeleted(quint32 spaceID, quint32 fileID);
    void onFileVersionPublished(quint32 spaceID, quint32 fileID, quint32 versionID, const CPublishNameMeta& meta);
    void onFileVersionPublishMetaChanged(quint32 spaceID, quint32 fileID, quint32 versionID, const CPublishMeta& meta);
    void onFileVersionUnpublished(quint32 spaceID, quint32 fileID, quint32 versionID, bool removeExpiry = true);

private:
    struct Triple
    {
        quint32 spaceID;
        quint32 fileID;
        quint32 versionID;
    };
    struct CommentEntry
    {
        quint32 fileID;
        quint32 versionID;
        quint32 commentID;
    };
    struct PublishEntry
    {
        quint32 fileID;
        quint32 versionID;
        CPublishNameMeta meta;
    };
    struct ExpiryEntry
    {
        qint64 expiryMSecs;
        quint32 fileID;
        quint32 versionID;
    };
    // One Space's entries in flat tables, each sorted by file and version
    // (the expiries by time, the earliest first): a reload is three vectors
    // instead of a hash of hashes and a set per version.
    struct SpaceStatus
    {
        std::vector<CommentEntry> comments;
        std::vector<PublishEntry> publications;
        std::vector<ExpiryEntry> expiries;
        bool isEmpty() const { return comments.empty() && publications.empty() && expiries.empty(); }
    };
    using SpaceTable = QHash<quint32, SpaceStatus>;

    CGuiVersionStatusCache();
    void connectToHub();

    // False when a statement failed.
    static bool readSpaces(const QList<quint32>& spaceIDs, SpaceTable& tables);
    void exchangeLocked(const QList<quint32>& spaceIDs, SpaceTable& tables);
    // Orders the rows as read and makes the Space's schedule from them.
    static void sortSpace(SpaceStatus& space);
    const SpaceStatus* findSpaceLocked(quint32 spaceID) const;

    static bool isScheduled(const CPublishMeta& meta);
    void scheduleLocked(const Triple& triple, const QDateTime& time);
    void unschedule(const QDateTime& time, const Triple& triple);
    void unpublishLocked(const Triple& triple, bool removeExpiry);
    void purgeExpiredLocked();
    const CPublishNameMeta* findPublishLocked(quint32 spaceID, quint32 fileID, quint32 versionID) const;
    // The entry of the file's version, made with an empty meta when missing.
    CPublishNameMeta& publishEntryLocked(const Triple& triple);
    // Drops the Space's tables once nothing is left in them.
    void dropWhenEmptyLocked(quint32 spaceID);

    mutable CLocking m_Lock;
    SpaceTable m_Spaces;
};

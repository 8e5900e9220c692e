#pragma once

#include <QDateTime>
#include <QHash>
#include <QMultiMap>
#include <QObject>
#include <QSet>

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
        bool operator==(const Triple& other) const
        {
            return spaceID == other.spaceID && fileID == other.fileID && versionID == other.versionID;
        }
    };
    using CommentTable = QHash<quint32, QHash<quint32, QHash<quint32, QSet<quint32>>>>;
    using PublishTable = QHash<quint32, QHash<quint32, QHash<quint32, CPublishNameMeta>>>;
    using Schedule = QMultiMap<QDateTime, Triple>;
    using ScheduleTable = QHash<quint32, Schedule>;
    // The tables of some Spaces as read from the database.
    struct SpaceTables
    {
        CommentTable comments;
        PublishTable publications;
        ScheduleTable schedules;
    };

    CGuiVersionStatusCache();
    void connectToHub();

    // False when a statement failed.
    static bool readSpaces(const QList<quint32>& spaceIDs, SpaceTables& tables);
    void exchangeLocked(const QList<quint32>& spaceIDs, SpaceTables& tables);

    static bool isScheduled(const CPublishMeta& meta);
    void unschedule(const QDateTime& time, const Triple& triple);
    void unpublishLocked(const Triple& triple, bool removeExpiry);
    void purgeExpiredLocked();
    const CPublishNameMeta* findPublishLocked(quint32 spaceID, quint32 fileID, quint32 versionID) const;

    mutable CLocking m_Lock;
    CommentTable m_Comments;
    PublishTable m_Publications;
    // The expiry times of the publications, by Space.
    ScheduleTable m_Schedules;
};

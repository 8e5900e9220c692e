#pragma once

#include <memory>
#include <unordered_map>

#include <QDateTime>
#include <QHash>
#include <QSharedPointer>
#include <QString>

#include "models/CLocalPathGuard.h"

class CSpace;

// What the rows of one fetch of the file lists share, worked out once per
// fetch instead of once per row: per Space its record, name and rights and
// the guard of its local paths; the names of the devices' users; the expiry
// offered for a new publication; the texts of times and sizes. A fetch is one snapshot, so values that
// change meanwhile show with the next fetch, as they would anyway.
class CFileRowContext
{
public:
    // The values every row of one Space shows alike.
    struct SpaceRows
    {
        explicit SpaceRows(const QSharedPointer<CSpace>& space);

        QSharedPointer<CSpace> space;
        QString name;
        int hostProtocolVersion = 0;
        int spaceType = 0;
        int phase = 0;
        bool rootMissing = false;
        bool canEdit = false;
        bool canPublish = false;
        // For entries in the trash.
        bool canRestore = false;
        bool canDeleteFinally = false;
        CLocalPathGuard paths;
    };

    CFileRowContext();
    ~CFileRowContext();
    CFileRowContext(const CFileRowContext&) = delete;
    CFileRowContext& operator=(const CFileRowContext&) = delete;

    // Null when the Space is not registered.
    SpaceRows* space(quint32 spaceID);
    QString userName(quint32 spaceID, quint32 deviceID);
    QDateTime publishExpiry();
    // The texts rows show for a time (in local time) and a size; rows share
    // many of them (a folder copied in at once, files of equal size).
    QString timeText(const QDateTime& time);
    QString sizeText(qint64 bytes);
    // The text of an entry's folder as rows show it; the rows of a listing
    // share one folder.
    QString pathText(const QString& path);

private:
    std::unordered_map<quint32, std::unique_ptr<SpaceRows>> m_Spaces;
    QHash<quint64, QString> m_UserNames;
    QHash<qint64, QString> m_TimeTexts;
    QHash<qint64, QString> m_SizeTexts;
    QHash<QString, QString> m_PathTexts;
    QDateTime m_PublishExpiry;
    bool m_HasPublishExpiry = false;
};

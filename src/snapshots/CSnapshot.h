#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <memory>

#include "CPath.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CSnapshotPhase.h"
#include "snapshots/CSnapshotData.h"
#include "snapshots/CSnapshotEntryRules.h"
#include "snapshots/CSnapshotIDMap.h"

class CSpace;
class CSpaceTask;
class QDataStream;

// The reader of one record type while a Space is stored: it walks the rows in
// pages and keeps a record of a later parent until that parent's turn comes.
struct CSnapshotTypeReader
{
    CDBQuery m_Query;
    bool m_Active = false;
    int m_RowsInPage = 0;
    quint32 m_LastID = 0; // row ID of the last row read
    quint32 m_LastParentID = 0;
    int m_PageSize = 4000;
    CSnapshotData m_Pending;
};

// Writes a Space's shared database state into one snapshot file and loads
// such a file into a Space. One object serves one store or one load on the
// snapshot task's thread.
class CSnapshot : public QObject, public CSnapshotPhase
{
    Q_OBJECT

public:
    using SnapshotDataType = CSnapshotDataType::SnapshotDataType;

    static constexpr int BatchSize = 4000;
    static constexpr int PageSize = 4000;

    explicit CSnapshot(CSpace* space = nullptr, CSpaceTask* task = nullptr, QObject* parent = nullptr);
    ~CSnapshot() override;

    // ---- Store
    bool store();
    QByteArray getSnapshotID() const { return m_SnapshotID; }
    CPath getFilePath() const { return m_FilePath; }
    CPath snapshotFilePath(bool createDirectory, const QByteArray& globalID = QByteArray());
    static CPath snapshotDirectory(const QByteArray& spaceGlobalID);
    bool canContinue() const;
    void printReport(bool loaded) const;
    bool storeType(SnapshotDataType type, quint32 parentID, QDataStream& stream);
    // Records stored or loaded per type by the last store or load.
    QMap<quint32, int> counts() const { return m_Counts; }

    // ---- Row readers
    bool hasNextRecord(SnapshotDataType type, quint32 parentID, bool& ok);
    CSnapshotData takeRecord(SnapshotDataType type, quint32 parentID, bool& ok);
    CDBQuery queryPage(SnapshotDataType type, int pageSize, quint32 lastID, quint32 lastParentID);
    CSnapshotData readRecord(SnapshotDataType type, CDBQuery& query, bool& ok);
    static CSnapshotData makeSpaceRecord(CSpace* space);

    // ---- Load
    bool load(const QByteArray& globalID);
    bool loadData(QDataStream& stream);
    bool processRecords(const QList<CSnapshotData>& records);
    bool processData(const CSnapshotData& record);
    bool checkAndHandleLastFileData(const CSnapshotData& record);
    bool checkSpaceCreatorAndOwner();
    bool clearSpaceContent();
    static bool cleanupSnapshotDir(const QByteArray& spaceGlobalID, bool removeDirectory);

    // ---- Record processing
    bool processAddressData(const CSnapshotData& record);
    bool processUserData(const CSnapshotData& record);
    bool processDeviceData(const CSnapshotData& record);
    bool processUserMetaData(const CSnapshotData& record);
    bool processFileData(const CSnapshotData& record);
    bool processVersionData(const CSnapshotData& record);
    bool processPublishedVersionData(const CSnapshotData& record);
    bool processCommentData(const CSnapshotData& record);
    bool processHistoryData(const CSnapshotData& record);
    bool processSpaceData(const CSnapshotData& record);
    bool processSpaceMetaData(const CSnapshotData& record);
    bool completeFileData(const CSnapshotData& record);
    // The permission word of a loaded entry: the owner bits 0x7000 also give
    // the bits 0x700.
    static quint32 loadedPermissions(quint32 permissions);
    // The flag word of a loaded file or folder record in a Space with or
    // without the offline-available bit, after the path-validity rule and
    // with a trashed entry neither virtual nor in conflict.
    static int loadedFileFlags(const CSnapshotData& record, bool offlineSpace);

private:
    bool writeBuffer(QDataStream& stream);
    bool matchesParent(const CSnapshotData& record, quint32 parentID) const;
    bool advanceReader(SnapshotDataType type, CSnapshotTypeReader& reader, quint32 parentID, bool& ok);
    CSnapshotData readFileRecord(CDBQuery& query, bool& ok);
    bool storePragma(const QString& pragma, bool withLock);
    void countRecord(quint32 type) { ++m_Counts[type]; }

    std::unique_ptr<CSnapshotIDMap> m_IDMap;
    std::unique_ptr<CDBAPI> m_DBAPI;
    CSpace* m_Space;
    CSpaceTask* m_Task;
    QByteArray m_SnapshotID;
    CPath m_FilePath;
    QSet<QString> m_VirtualDirectories;
    CSnapshotData m_LastFileData;
    QMap<quint32, int> m_Counts;
    QHash<quint32, CSnapshotTypeReader> m_Readers;
    QList<CSnapshotData> m_Buffer;
};

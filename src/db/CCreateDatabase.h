#pragma once

#include <functional>

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include "db/CDBDefinition.h"
#include "db/CDBSchemaDiff.h"

class CDBQuery;
class CDataBase;

// Creates, checks, upgrades, compacts and recovers the database of the
// calling thread. The schema lives in code: the definitions built here are
// compared with the statements sqlite_master holds, and what differs is
// created, dropped or rebuilt.
class CCreateDatabase
{
public:
    static constexpr int CURRENT_DATABASE_VERSION = 35;
    static constexpr int UPGRADE_DATABASE_VERSION = 2;

    enum ColumnType {
        eUInt32 = 0, eTime = 1, eLatin1 = 2, eLatin1CI = 3, eUnicode = 4, eUnicodeCI = 5, eBlob = 6,
        eLongText = 7, eLongTextCI = 8, eText = 9, eTextCI = 10, eBinary = 11, eUInt64 = 12, eInt64 = 13
    };
    enum DefaultCode {
        eNoDefault = 0, eDefault0 = 1, eDefault00 = 2, eDefaultTimestamp = 3, eDefault3600 = 4, eDefault1 = 5,
        eDefaultMinus1 = 6, eDefaultMaxUInt = 7, eDefaultEmpty = 8
    };

    using TableInfo = QPair<QString, QStringList>; // table statement, index statements

    // showStartupMessage receives the progress texts; may be empty.
    explicit CCreateDatabase(std::function<void(const QString&)> showStartupMessage = {});

    // The switch that arms the recovery pass: read, and reset after a pass
    // that succeeded. By default the setting perform-db-recovery.
    void setRecoverySwitch(std::function<bool()> isSet, std::function<void()> reset);
    // For tests: the bytes available on the volume of a file.
    void setFreeSpaceProbe(std::function<double(const QString&)> probe);

    const QHash<QString, CDBDefinition>& tableDefinitions() const { return m_TableDefinitions; }
    const QHash<QString, CDBDefinition>& indexDefinitions() const { return m_IndexDefinitions; }
    bool isUsingSQLite() const { return m_UsingSQlite; }

    // Schema definition and creation.
    void defineSchema();
    QString columnTypeText(const QString& name, int type, int size, bool nullable, bool primaryKey,
                           int defaultCode) const;
    void tableStatement(const QString& name, int averageRowLength, const QStringList& columns);
    void indexStatement(const QString& indexName, const QString& tableName, const QString& columnText, bool unique,
                        int prefix1, int prefix2);
    bool createDefinition(const CDBDefinition& def);
    bool createTable(const QString& tableName, const QString& statement);
    bool createIndex(const QString& tableName, const QString& indexName, const QString& statement);
    bool createIndexes();
    bool createTables();

    // Version check and upgrade.
    bool selectTableNames(CDBQuery& query);
    int tableCount();
    bool readDatabaseVersion(int tableCount, int* version, QString* kernelVersion);
    bool writeDatabaseVersion(int version, const QString& kernelVersion);
    bool writeCurrentVersion();
    bool selectSchemaEntries(CDBQuery& query);
    bool compareSchema(CDBSchemaDiff* tables, CDBSchemaDiff* indexes);
    bool compareDefinitions(QHash<QString, CDBDefinition> wanted, QHash<QString, CDBDefinition> stored,
                            CDBSchemaDiff* diff);
    bool update();

    // Compaction and removal.
    bool compactDatabase();
    bool rebuildDatabase();
    bool removeDatabaseFiles(CDataBase* database);

    // Table rebuild and recovery.
    bool dropTable(const QString& name);
    bool dropIndex(const QString& name);
    bool renameTable(const QString& oldName, const QString& newName);
    bool selectTableEntries(const QString& tableName, CDBQuery& query);
    TableInfo readTableInfo(CDBQuery& query);
    bool copyTableData(const QString& source, const QString& destination);
    bool updateTable(const QString& name);
    bool restoreTable(const QString& name);
    bool checkDatabase();

private:
    void showProgress(const QString& text) const;
    bool execUncached(const QString& sql);
    TableInfo tableInfoOf(const QString& tableName);

    bool m_UsingMySQL = false;
    bool m_UsingSQlite = true;
    std::function<void(const QString&)> m_Startup;
    QHash<QString, CDBDefinition> m_TableDefinitions;
    QHash<QString, CDBDefinition> m_IndexDefinitions;
    std::function<bool()> m_RecoveryIsSet;
    std::function<void()> m_RecoveryReset;
    std::function<double(const QString&)> m_FreeSpaceProbe;
};

#pragma once

#include <QString>

// One schema object (table or index) as a row of sqlite_master describes it.
class CDBDefinition
{
public:
    enum Type { eNone = 0, eTable = 1, eIndex = 2 };

    CDBDefinition() = default;
    // The statement is stored whitespace-simplified.
    CDBDefinition(int type, const QString& name, const QString& tableName, const QString& sql);

    bool isNull() const;
    bool isValid() const;
    bool isTable() const { return m_Type == eTable; }
    bool isIndex() const { return m_Type == eIndex; }
    // Equal type and names, and equal statements once " IF NOT EXISTS " is
    // dropped (SQLite does not store that clause).
    bool operator==(const CDBDefinition& other) const;
    bool operator!=(const CDBDefinition& other) const { return !(*this == other); }

    int m_Type = eNone;
    QString m_Name;
    QString m_TableName;
    QString m_Sql;
};

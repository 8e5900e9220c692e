/*
 * Builds, checks and compares schema definitions; the comparison relies on the single blanks that
 * simplified() leaves in the statement.
 */
#include "CDBDefinition.h"

CDBDefinition::CDBDefinition(int type, const QString& name, const QString& tableName, const QString& sql)
    : m_Type(type)
    , m_Name(name)
    , m_TableName(tableName)
    , m_Sql(sql.simplified())
{
}

bool CDBDefinition::isNull() const
{
    return m_Type == eNone && m_Name.isEmpty() && m_TableName.isEmpty() && m_Sql.isEmpty();
}

bool CDBDefinition::isValid() const
{
    if (m_Sql.isEmpty())
        return false;
    // A table row names itself in both fields, while an index must name a table other than itself.
    return (m_Type == eTable && m_Name == m_TableName) || (m_Type == eIndex && m_Name != m_TableName);
}

bool CDBDefinition::operator==(const CDBDefinition& other) const
{
    if (m_Type != other.m_Type || m_Name != other.m_Name || m_TableName != other.m_TableName)
        return false;
    const QString clause = QStringLiteral(" IF NOT EXISTS ");
    // One blank stands in for the clause and its two: "CREATE TABLE IF NOT EXISTS t" becomes
    // "CREATE TABLE t".
    const QString blank = QStringLiteral(" ");
    return QString(m_Sql).replace(clause, blank) == QString(other.m_Sql).replace(clause, blank);
}

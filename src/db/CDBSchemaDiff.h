#pragma once

#include <QList>
#include <QPair>

#include "db/CDBDefinition.h"

// The outcome of comparing wanted schema objects with stored ones.
class CDBSchemaDiff
{
public:
    int count() const { return m_Missing.size() + m_Obsolete.size() + m_Unchanged.size() + m_Changed.size(); }

    QList<CDBDefinition> m_Missing;   // wanted, not stored
    QList<CDBDefinition> m_Obsolete;  // stored, not wanted
    QList<CDBDefinition> m_Unchanged; // equal on both sides
    QList<QPair<CDBDefinition, CDBDefinition>> m_Changed; // (wanted, stored)
};

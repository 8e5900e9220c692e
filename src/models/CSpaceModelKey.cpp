/*
 * Turns a list's identity into a value that can travel inside a QVariant and be told apart from
 * another there. The type has to be registered before two variants holding keys are compared.
 */
#include "CSpaceModelKey.h"

#include <QVariant>

CSpaceModelKey::CSpaceModelKey(quint32 spaceID, const CPath& path, bool trash, int spaceFilters, int searchFilter,
                               const QString& searchText)
    : m_PathKey(spaceID, path, trash)
    , m_SpaceFilters(spaceFilters)
    , m_SearchFilter(searchFilter)
    , m_SearchText(searchText)
{ }

void CSpaceModelKey::setSearch(const QString& searchText, int searchFilter)
{
    m_SearchText = searchText;
    m_SearchFilter = searchFilter;
}

bool CSpaceModelKey::operator==(const CSpaceModelKey& other) const
{
    return m_PathKey == other.m_PathKey && m_SpaceFilters == other.m_SpaceFilters
        && m_SearchFilter == other.m_SearchFilter && m_SearchText == other.m_SearchText;
}

CSpaceModelKey CSpaceModelKey::fromVariant(const QVariant& key, bool* ok)
{
    const bool valid = key.isValid() && key.canConvert<CSpaceModelKey>();
    if (ok)
        *ok = valid;
    return valid ? key.value<CSpaceModelKey>() : CSpaceModelKey();
}

QVariant CSpaceModelKey::toVariant() const
{
    return QVariant::fromValue(*this);
}

void CSpaceModelKey::registerType()
{
    // The static's initialiser runs once even when several threads call together; registering a
    // comparator twice would make Qt warn.
    static const bool registered = [] {
        qRegisterMetaType<CSpaceModelKey>("CSpaceModelKey");
        // Makes QVariant's == use the operator above; otherwise Qt compares such values by
        // address, and equal keys in two variants would differ.
        QMetaType::registerEqualsComparator<CSpaceModelKey>();
        return true;
    }();
    Q_UNUSED(registered)
}

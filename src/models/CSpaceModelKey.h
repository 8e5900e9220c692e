#pragma once

#include <QMetaType>
#include <QString>

#include "CSpacePathKey.h"

// What a file list shows: one folder of a Space (in or out of its trash), or
// the entries of the Spaces its filters select that match a search text or a
// search filter. Compared by value, so a fetch result finds its model's key.
class CSpaceModelKey
{
public:
    CSpaceModelKey() = default;
    CSpaceModelKey(quint32 spaceID, const CPath& path, bool trash, int spaceFilters, int searchFilter,
                   const QString& searchText);

    quint32 spaceID() const { return m_PathKey.getSpaceID(); }
    const CPath& path() const { return m_PathKey.getPath(); }
    bool isTrash() const { return m_PathKey.isTrashed(); }
    const CSpacePathKey& pathKey() const { return m_PathKey; }
    int spaceFilters() const { return m_SpaceFilters; }
    int searchFilter() const { return m_SearchFilter; }
    const QString& searchText() const { return m_SearchText; }

    void setSearch(const QString& searchText, int searchFilter);

    // A Space and a path: one folder is listed.
    bool namesFolder() const { return spaceID() != 0 && !path().isEmpty(); }
    bool hasSearch() const { return !m_SearchText.isEmpty() || m_SearchFilter != 0; }

    bool operator==(const CSpaceModelKey& other) const;
    bool operator!=(const CSpaceModelKey& other) const { return !(*this == other); }

    // The key a QVariant holds, or the empty key; ok tells which.
    static CSpaceModelKey fromVariant(const QVariant& key, bool* ok = nullptr);
    QVariant toVariant() const;
    // Registers the type and its comparison once.
    static void registerType();

private:
    CSpacePathKey m_PathKey;
    int m_SpaceFilters = 0;
    int m_SearchFilter = 0;
    QString m_SearchText;
};

Q_DECLARE_METATYPE(CSpaceModelKey)

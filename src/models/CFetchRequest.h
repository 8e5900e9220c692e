#pragma once

#include <QMetaType>
#include <QVariantList>

#include "models/CFetchInfo.h"

// A model's request for rows: the whole list (FullFetch) or the rows of a few
// identities (PartialFetch).
class CFetchRequest : public CFetchInfo
{
public:
    CFetchRequest() = default;
    explicit CFetchRequest(FetchType fetchType)
        : CFetchInfo(fetchType)
    { }

    // The identities to fetch again; PartialFetch only.
    void setKeys(const QVariantList& keys);
    QVariantList keys() const;

    // Equal in fetch type, key and identities (element by element, in order).
    bool operator==(const CFetchRequest& other) const;
    bool operator!=(const CFetchRequest& other) const { return !(*this == other); }

private:
    QVariantList m_Keys;
};

Q_DECLARE_METATYPE(CFetchRequest)

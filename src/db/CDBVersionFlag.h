#pragma once

#include <QObject>

#include "db/CDBFlags.h"

// The flag word of a tbl_version row; every word is valid.
class CDBVersionFlag : public CDBFlags
{
    Q_GADGET
public:
    enum Flag {
        Deleted = 0x1,
        Compressed = 0x2,
        Archived = 0x4,
        Conflicted = 0x8,
        VersionOfflineAvailable = 0x10,
        Received = 0x20,
        OfflineArchived = 0x40
    };
    Q_ENUM(Flag)

    bool isValid(unsigned word) const override;
    static QString getSqlValueList(unsigned required, unsigned excluded);
    // The list of a filter kind (0 to 12); another kind asserts and gives "".
    static QString getSqlValues(int kind);
    static unsigned mask();
};

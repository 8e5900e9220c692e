#pragma once

#include <QObject>

#include "db/CDBFlags.h"

// The flag word of a tbl_file row.
class CDBFileFlag : public CDBFlags
{
    Q_GADGET
public:
    enum Flag {
        Directory = 0x1,
        Trashed = 0x2,
        Visible = 0x4,
        VersionConflict = 0x8,
        NameConflict = 0x10,
        Virtual = 0x20,
        InvalidPathName = 0x40,
        OfflineAvailable = 0x80
    };
    Q_ENUM(Flag)

    bool isValid(unsigned word) const override;
    static bool isValidWord(unsigned word);
    // Every valid word with all required and none of the excluded bits.
    static QString getSqlValueList(unsigned required, unsigned excluded);
    // Whether the word is one of getSqlValueList(required, excluded): a row
    // read without the list is tested as the statement would have.
    static bool isInValueList(unsigned word, unsigned required, unsigned excluded);
    // The list of a filter kind (0 to 29); another kind asserts and gives "".
    static QString getSqlValues(int kind);
    // Whether the word is one of getSqlValues(kind).
    static bool isOfKind(unsigned word, int kind);
    static unsigned mask();
};

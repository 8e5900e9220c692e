#pragma once

#include <QList>
#include <QString>

// One entry of a settings source: the group it stands in, the setting's name
// (possibly with suffixes) and the value text.
struct CSettingEntry
{
    QString group;
    QString name;
    QString value;
};
using CSettingEntryList = QList<CSettingEntry>;

// A file of settings that the settings object applies as a list of entries
// (the DISTRIBUTOR file). Its reader lives with the file format; the settings
// object owns the source and asks it on every load.
class ISettingsSource
{
public:
    virtual ~ISettingsSource() = default;

    // Finds and opens the file; false when there is none or it cannot be read
    // (the reader logs its own failures).
    virtual bool open() = 0;
    // All entries of every group, in file order.
    virtual CSettingEntryList entries() const = 0;
};

#pragma once

#include <QIODevice>
#include <QSettings>

// The INI syntax of QSettings, read so that every value is one text.
//
// QSettings' own INI reader turns a value with an unquoted ',' into a list,
// dropping the blanks around each comma; "a,b" written by hand could then
// not be told from "a, b". This format reads such a value exactly as
// written. Everything else matches QSettings' INI files: the same sections,
// key escapes, quoting, backslash escapes and "@" type markers, so files
// written by either are read by the other.
class CIniSettingsFormat
{
public:
    // The format to pass to QSettings; registered on first use.
    static QSettings::Format format();

    static bool read(QIODevice& device, QSettings::SettingsMap& map);
    static bool write(QIODevice& device, const QSettings::SettingsMap& map);
};

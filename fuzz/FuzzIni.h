#pragma once

// Checks shared by the INI targets.

#include <cstdio>

#include "FuzzSupport.h"
#include "IniFile/CIniFile.h"

namespace qmfuzz {

inline bool sameEntries(const CIniFile& a, const CIniFile& b)
{
    return a.childKeys() == b.childKeys();
}

inline void printEntries(const char* title, const CIniFile& ini)
{
    std::fprintf(stderr, "%s:\n", title);
    for (const CIniEntry& entry : ini.childKeys()) {
        std::fprintf(stderr, "  [%s] [%s] = [%s]\n", entry.group().toUtf8().toHex().constData(),
            entry.key().toUtf8().toHex().constData(), entry.value().toUtf8().toHex().constData());
    }
}

// Entries that setValue cannot address: it splits "group/key" at the first
// '/', so a group read with '/' in its name is rebuilt as another entry.
// The writer itself gives them back (checkIniTextRoundTrip).
inline bool hasUnaddressableEntries(const CIniFile& ini)
{
    for (const CIniEntry& entry : ini.childKeys()) {
        if (entry.group().contains(QLatin1Char('/')))
            return true;
    }
    return false;
}

// The bytes of a plain (unencrypted) object read back to the same entries.
inline void checkIniTextRoundTrip(const CIniFile& ini)
{
    const CIniFile reread(ini.getBytes(), ini.path(), false, false);
    if (!sameEntries(ini, reread)) {
        printEntries("read", ini);
        printEntries("read again", reread);
    }
    QM_FUZZ_CHECK(sameEntries(ini, reread));
}

// The plain text the writer makes reads back to the same entries.
inline void checkIniRoundTrip(const CIniFile& ini)
{
    if (hasUnaddressableEntries(ini))
        return;
    CIniFile writer(QByteArray(), ini.path(), false, false);
    for (const CIniEntry& entry : ini.childKeys())
        writer.setValue(entry.group() + QLatin1Char('/') + entry.key(), entry.value());
    const CIniFile reread(writer.getBytes(), ini.path(), false, false);
    if (!sameEntries(ini, reread)) {
        printEntries("read", ini);
        printEntries("read again", reread);
    }
    QM_FUZZ_CHECK(sameEntries(ini, reread));
}

} // namespace qmfuzz

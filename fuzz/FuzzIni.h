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

// Entries the writer does not yet give back as they were read; the INI unit
// tests cover both writer faults, so the round trip is not checked for them:
// top-level keys written after a group that sorts before them ("[!backup]")
// read back inside that group, and an entry name with '/' after its group
// (a group name with '/' is split at its first '/') is written as a key line
// that need not read back ("[a/b=c]" with "k=v" reads back as key "b" with
// value "c/k=v").
inline bool hasUnwritableEntries(const CIniFile& ini)
{
    bool group = false;
    for (const CIniEntry& entry : ini.childKeys()) {
        if (entry.key().contains(QLatin1Char('/')))
            return true;
        if (!entry.group().isEmpty())
            group = true;
        else if (group)
            return true;
    }
    return false;
}

// The plain text the writer makes reads back to the same entries.
inline void checkIniRoundTrip(const CIniFile& ini)
{
    if (hasUnwritableEntries(ini))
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

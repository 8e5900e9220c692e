/*
 * Turns three-digit octal settings into Qt permission flags and decides which owner/group/other
 * combinations are accepted. The two default getters read their setting and pass it to
 * defaultPermissionsFor(), which parses it, checks it against the fixed tables and falls back to a
 * built-in constant.
 */
#include "CFilePermissions.h"

#include "CSettingData.h"
#include "CSettings.h"

namespace {

bool filePermissionsInList(int value, const int* list, int count)
{
    for (int i = 0; i < count; ++i) {
        if (list[i] == value)
            return true;
    }
    return false;
}

// The combinations as owner/group/other digits in the flag layout (0x7011 = 711).
const int kFilePermissionsBoth[] = {0x0000, 0x7000, 0x7011, 0x7044, 0x7050, 0x7055, 0x7070, 0x7074, 0x7075, 0x7077};
// This table and the next extend the shared one: 644 is accepted for files alone, 733 for folders
// alone.
const int kFilePermissionsFiles[]
    = {0x4000, 0x4040, 0x4044, 0x6000, 0x6040, 0x6044, 0x6060, 0x6064, 0x6066, 0x7060, 0x7064, 0x7066};
const int kFilePermissionsDirs[] = {0x7033, 0x7073};

} // namespace

QFileDevice::Permissions CFilePermissions::defaultFilePermissions()
{
    return defaultPermissionsFor(false, settings()->getString(ESetting::DefaultFilePermissions));
}

QFileDevice::Permissions CFilePermissions::defaultDirPermissions()
{
    return defaultPermissionsFor(true, settings()->getString(ESetting::DefaultDirPermissions));
}

QFileDevice::Permissions CFilePermissions::defaultPermissionsFor(bool folder, const QString& settingText)
{
    const QFileDevice::Permissions p = fromOctalString(settingText);
    // Zero needs its own test: malformed text parses to it, and the shared table contains it. The
    // setting "000" therefore gives the default as well.
    if (int(p) != 0 && isSupported(folder, p))
        return p;
    return QFileDevice::Permissions(folder ? kDefaultDir : kDefaultFile);
}

QFileDevice::Permissions CFilePermissions::fromOctalString(const QString& text)
{
    if (text.size() != 3)
        return {};
    int digits[3];
    for (int i = 0; i < 3; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('7'))
            return {};
        digits[i] = c.unicode() - '0';
    }
    // Each digit fills one hexadecimal place, then the user bits are repeated as owner bits: "640"
    // gives 0x640 and ends as 0x6640.
    int value = (digits[0] << 8) | (digits[1] << 4) | digits[2];
    if (value & QFileDevice::ReadUser)
        value |= QFileDevice::ReadOwner;
    if (value & QFileDevice::WriteUser)
        value |= QFileDevice::WriteOwner;
    if (value & QFileDevice::ExeUser)
        value |= QFileDevice::ExeOwner;
    return QFileDevice::Permissions(value);
}

bool CFilePermissions::isSupported(bool folder, QFileDevice::Permissions permissions)
{
    // The tables hold no user bits, so these are masked off first: 0x6644 is looked up as 0x6044.
    const int value = int(permissions) & kMask;
    if (filePermissionsInList(value, kFilePermissionsBoth, int(sizeof(kFilePermissionsBoth) / sizeof(int))))
        return true;
    if (folder)
        return filePermissionsInList(value, kFilePermissionsDirs, int(sizeof(kFilePermissionsDirs) / sizeof(int)));
    return filePermissionsInList(value, kFilePermissionsFiles, int(sizeof(kFilePermissionsFiles) / sizeof(int)));
}

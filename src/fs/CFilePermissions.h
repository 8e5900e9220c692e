#pragma once

#include <QFileDevice>
#include <QString>

// The unix permissions the engine gives to files and folders whose incoming
// permissions it does not support, and the combinations it supports.
class CFilePermissions
{
public:
    static constexpr int kMask = 0x7077; // owner, group and other bits
    static constexpr int kDefaultFile = 0x6644; // rw-r--r--
    static constexpr int kDefaultDir = 0x7755; // rwxr-xr-x

    // From the settings "default-file-permissions" / "default-dir-permissions".
    static QFileDevice::Permissions defaultFilePermissions();
    static QFileDevice::Permissions defaultDirPermissions();
    // The same for a given setting text.
    static QFileDevice::Permissions defaultPermissionsFor(bool folder, const QString& settingText);

    // Three octal digits: owner, group, other; the owner digit also gives the
    // owner bits. Any other text gives 0.
    static QFileDevice::Permissions fromOctalString(const QString& text);
    static bool isSupported(bool folder, QFileDevice::Permissions permissions);
};

/*
 * Provides the starting data of the settings: a constant table with one row per setting ID, and
 * the numeric limits of the few settings that have them. The CSettings constructor maps the row
 * names to IDs, and initSettingTable() then turns the rows into live values, resolving the "@"
 * constants of the defaults and splitting the choice texts. The table stays constant once built,
 * so loading the settings again or resetting one goes back to these texts. Limits are kept apart
 * from the rows and take effect when a number is read.
 */
#include "CSettingData.h"

#include <limits>

#include <QLocale>

#include "CSettings.h"

namespace {

// Builds a default path from a fixed prefix and a file name that a function supplies. Nothing is
// inserted between the two, so the prefix must bring its own slash: "@quillmere_home/" and a name
// x give "@quillmere_home/x". The constant in front stays in the text here; resolving it is left
// to the users of the table.
QString settingDataJoin(const char* prefix, const QString& fileName)
{
    return QLatin1String(prefix) + fileName;
}

// Gives the default of the language setting in the form QLocale uses, such as "de_DE". It runs
// once while the table is built, so a later change of the system's language reaches the default
// only after the program is started again.
QString settingDataLocaleName()
{
    // Latin-1 like every other text of the table.
    return QString::fromLatin1(QLocale::system().name().toLatin1());
}

// The type decides how CSetting::toInt() reads the text. A String or Path row read as a number
// logs a warning and starts from 0.
const CSetting::Type kSettingDataString = CSetting::String;
// CSetting::toPath() asserts this type. The library-path row is a String because it holds several
// folders separated by ';', so it has to be read as text.
const CSetting::Type kSettingDataPath = CSetting::Path;
// The text must be a decimal number, since toInt() parses with base 10. A default written in
// hexadecimal therefore goes through QString::number(): 0x541 is stored as "1345".
const CSetting::Type kSettingDataInt = CSetting::Int;
// Rows of this type need a choices text. A value is read as its position in that list, so
// reordering the choices changes the numbers that callers get.
const CSetting::Type kSettingDataEnum = CSetting::Enum;
// Rows of this type leave the choices null; initSettingTable() gives them the list "false",
// "true".
const CSetting::Type kSettingDataBool = CSetting::Bool;

// Shared by the switches that know a third state. The pieces are trimmed when the table is loaded,
// which gives false = 0, true = 1 and default = 2. The first two match the numbers of a Bool row,
// so setting such a switch with a bool works as well. CSettings::getBool() tests for a number
// other than 0, so "default" reads as true there; a caller that must tell it from "true" has to
// use getInt() or getString().
const char* const kSettingDataSwitchChoices = "false, true, default";

} // namespace

// A row's position must equal its ID and its ESetting value, because the table is indexed by ID;
// initSettingTable() asserts this. A new setting needs its enumerator and its row at the same
// position. With too few rows the array would end in zeroed ones with a null name. The name is the
// key in the files and, after "--", on the command line, so renaming one makes stored values
// unknown. Columns after the type are default text, choices and help. The file name functions of
// CSettings are called during static initialisation.
const CSettingData g_SettingData[ESetting::Count] = {
    {0, "quillmere-home", kSettingDataPath, QStringLiteral("@default_quillmere_home/"), nullptr,
        "Set Quillmere application data path"},
    {1, "data-path", kSettingDataPath, QStringLiteral("@quillmere_home"), nullptr, nullptr},
    {2, "new-data-path", kSettingDataPath, QString(), nullptr, nullptr},
    {3, "cleanup-data-path", kSettingDataPath, QString(), nullptr, nullptr},
    {4, "ini-file", kSettingDataPath, settingDataJoin("@user_shared_path/", CSettings::iniFileName()), nullptr,
        nullptr},
    {5, "settings-file", kSettingDataPath, settingDataJoin("@quillmere_home/", CSettings::settingsFileName()), nullptr,
        nullptr},
    {6, "library-path", kSettingDataString, QStringLiteral("@executable_path;@executable_path/plugins"), nullptr,
        nullptr},
    {7, "log-level", kSettingDataEnum, QStringLiteral("debug"), "debug, warning, critical, fatal, none",
        "Set log level"},
    {8, "logging-channel", kSettingDataEnum, QStringLiteral("file"), "stdout, stderr, stdout-stderr, file", nullptr},
    {9, "logging-per-thread", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {10, "console-pipe", kSettingDataPath, settingDataJoin("/tmp/", CSettings::pipeFileName()), nullptr, nullptr},
    {11, "spaces-path", kSettingDataPath, QStringLiteral("@default_spaces_path/"), nullptr,
        "Default path for newly created Spaces by the user"},
    {12, "version-cache-timeout", kSettingDataInt, QStringLiteral("300"), nullptr, nullptr},
    {13, "version-cache-cleanup-interval", kSettingDataInt, QStringLiteral("3600000"), nullptr, nullptr},
    {14, "check-for-updates", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {15, "ignore-version", kSettingDataString, QString(), nullptr, nullptr},
    {16, "default-server", kSettingDataString, QString(), nullptr, nullptr},
    {17, "perform-backup", kSettingDataBool, QStringLiteral("true"), nullptr, "Enable / Disable creation of Backups"},
    {18, "backup-path", kSettingDataPath, QStringLiteral("@spaces_path/Backups"), nullptr, "Set the Backup path"},
    {19, "poll-interval", kSettingDataInt, QStringLiteral("60"), nullptr, nullptr},
    {20, "background-poll-factor", kSettingDataInt, QStringLiteral("5"), nullptr, nullptr},
    {21, "internet-connections", kSettingDataInt, QStringLiteral("3"), nullptr, nullptr},
    {22, "use-blocks", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {23, "block-size", kSettingDataInt, QStringLiteral("256000"), nullptr, nullptr},
    {24, "block-size-v3", kSettingDataInt, QStringLiteral("10240"), nullptr, nullptr},
    {25, "auto-accept-invitation", kSettingDataBool, QStringLiteral("false"), nullptr,
        "Automatically join Invitations"},
    {26, "backup-db-on-startup", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {27, "backup-db-on-update", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {28, "perform-db-recovery", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {29, "http-user-agent", kSettingDataString, QString(), nullptr, "Set the HTTP user agent"},
    {30, "http-timeout", kSettingDataInt, QStringLiteral("0"), nullptr, "Set the HTTP timeout in milliseconds"},
    {31, "scan-enabled", kSettingDataBool, QStringLiteral("true"), nullptr, "Scan Spaces on startup"},
    {32, "restored-versions-path", kSettingDataPath, QStringLiteral("@data_path/versionCache/restoredVersions"),
        nullptr, nullptr},
    {33, "import-versions-path", kSettingDataPath, QStringLiteral("@data_path/versionCache/importVersions"), nullptr,
        nullptr},
    {34, "fs-filter-file", kSettingDataPath, settingDataJoin("@user_shared_path/", CSettings::fsFilterFileName()),
        nullptr, nullptr},
    {35, "compression-filter-file", kSettingDataPath,
        settingDataJoin("@user_shared_path/", CSettings::compressionFilterFileName()), nullptr, nullptr},
    {36, "default-file-permissions", kSettingDataString, QString(), nullptr, "Default unix file permissions"},
    {37, "default-dir-permissions", kSettingDataString, QString(), nullptr, "Default unix directory permissions"},
    {38, "language", kSettingDataString, settingDataLocaleName(), nullptr, "Set the user interface language"},
    {39, "custom-user-rights", kSettingDataString, QString(), nullptr, nullptr},
    {40, "http-api-type", kSettingDataEnum, QStringLiteral("tcp"), "local, tcp, ssl, udp", nullptr},
    {41, "http-api-port", kSettingDataString, QString(), nullptr, "Set a port to enable the HTTP API"},
    {42, "http-api-certificate", kSettingDataPath, QString(), nullptr,
        "SSL server only: certificate of the API (PEM format)"},
    {43, "http-api-private-key", kSettingDataPath, QString(), nullptr,
        "SSL server only: RSA private key of the certificate (PEM format)"},
    {44, "enable-provider-panel", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {45, "require-provider-code", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {46, "fixed-provider-code", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {47, "enable-login", kSettingDataEnum, QStringLiteral("true"), kSettingDataSwitchChoices, nullptr},
    {48, "enable-web-login", kSettingDataEnum, QStringLiteral("false"), kSettingDataSwitchChoices, nullptr},
    {49, "enable-registration", kSettingDataEnum, QStringLiteral("true"), kSettingDataSwitchChoices, nullptr},
    {50, "enable-web-registration", kSettingDataEnum, QStringLiteral("false"), kSettingDataSwitchChoices, nullptr},
    {51, "enable-browser-registration", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {52, "enable-lost-password", kSettingDataEnum, QStringLiteral("true"), kSettingDataSwitchChoices, nullptr},
    {53, "enable-web-lost-password", kSettingDataEnum, QStringLiteral("false"), kSettingDataSwitchChoices, nullptr},
    {54, "enable-browser-lost-password", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {55, "enable-change-email", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {56, "enable-browser-change-email", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {57, "enable-enterprise-server", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {58, "enable-kxps", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {59, "enable-webdav", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {60, "send-plaintext-password", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {61, "reg-name-complexity", kSettingDataEnum, QStringLiteral("basic-ascii"),
        "basic-ascii, non-space-ascii, printable-unicode, all-unicode", nullptr},
    {62, "autostart-delay", kSettingDataInt, QStringLiteral("1"), nullptr,
        "Delay background tasks to speed up system startup time"},
    {63, "require-profile", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {64, "allow-email-login", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {65, "display-full-name", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {66, "enable-set-password", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {67, "hash-compare-files", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {68, "space-replacement", kSettingDataString, QStringLiteral("Space"), nullptr, nullptr},
    {69, "spaces-replacement", kSettingDataString, QStringLiteral("Spaces"), nullptr, nullptr},
    {70, "default-server-version-count", kSettingDataInt, QStringLiteral("-1"), nullptr, nullptr},
    {71, "allow-store-forward-invitations", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    // The rights word 0x541, the Read/Write role.
    {72, "default-invitation-rights", kSettingDataInt, QString::number(0x541), nullptr, nullptr},
    {73, "server-version-count-list", kSettingDataString, QStringLiteral("-1, 10, 5, 3, 1"), nullptr, nullptr},
    {74, "installation-type", kSettingDataString, QString(), nullptr, nullptr},
    {75, "enable-network-volumes", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {76, "proxy-credentials", kSettingDataString, QString(), nullptr, nullptr},
    {77, "enable-import-server", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {78, "auto-invite-users", kSettingDataString, QString(), nullptr, nullptr},
    {79, "master-user", kSettingDataString, QString(), nullptr, nullptr},
    {80, "working-set-size", kSettingDataInt, QStringLiteral("-1"), nullptr, nullptr},
    {81, "version-cache-percentage", kSettingDataInt, QStringLiteral("25"), nullptr, nullptr},
    {82, "enable-folder-decoration", kSettingDataBool, QStringLiteral("true"), nullptr,
        "Enable / Disable file system folder decoration"},
    {83, "enable-load-snapshot", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {84, "enable-create-snapshot", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {85, "enable-key-repository", kSettingDataBool, QStringLiteral("true"), nullptr,
        "Enable / Disable the Key Repository"},
    {86, "eula-accepted", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {87, "suppress-depot-limit-warning", kSettingDataInt, QStringLiteral("0"), nullptr, nullptr},
    {88, "default-provider-code", kSettingDataString, QString(), nullptr, nullptr},
    {89, "user-profile-refresh-freq", kSettingDataInt, QStringLiteral("39600"), nullptr, nullptr},
    {90, "tint-color", kSettingDataString, QStringLiteral("ffffff"), nullptr, nullptr},
    {91, "screen-lock-timeout", kSettingDataInt, QStringLiteral("0"), nullptr, nullptr},
    {92, "screen-lock-pin", kSettingDataString, QString(), nullptr, nullptr},
    {93, "screen-lock-password", kSettingDataString, QString(), nullptr, nullptr},
    {94, "screen-lock-use-password", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {95, "wifi-sync-only", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {96, "show-introduction", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {97, "show-tutorial", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {98, "last-activity-view-time", kSettingDataInt, QStringLiteral("0"), nullptr, nullptr},
    {99, "activity-view-interval", kSettingDataInt, QStringLiteral("7"), nullptr, nullptr},
    {100, "enable-invite-by-username", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {101, "enable-create-favorite-link-to-spaces", kSettingDataBool, QStringLiteral("true"), nullptr, nullptr},
    {102, "default-publish-expiry-days", kSettingDataInt, QStringLiteral("7"), nullptr, nullptr},
    {103, "enable-kxpv3", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {104, "offer-newsletter", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {105, "accept-newsletter", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
    {106, "enable-web-help", kSettingDataBool, QStringLiteral("false"), nullptr, nullptr},
};

CSettingLimits settingLimits(int id)
{
    // The full range of the type means no limit, so an unlisted setting such as block-size-v3
    // passes its number through unchanged, negative values included.
    CSettingLimits limits {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    switch (id) {
    // The default of 3600000 lies far above this bound; it matters for configured values, where 0
    // or an unreadable text becomes 120.
    case ESetting::VersionCacheCleanupInterval: limits.minimum = 120; break;
    case ESetting::PollInterval: limits.minimum = 20; break;
    // The same number as the default in the table, so this setting can be raised but not lowered:
    // "100000" reads as 256000.
    case ESetting::BlockSize: limits.minimum = 256000; break;
    case ESetting::AutostartDelay:
        // Bounded on both sides: "0" reads as 1, which is also the default, and "90" reads as 60.
        limits.minimum = 1;
        limits.maximum = 60;
        break;
    default: break;
    }
    return limits;
}

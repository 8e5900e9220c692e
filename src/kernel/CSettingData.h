#pragma once

#include <QString>

#include "CSetting.h"

// One row of the settings table: the ID equals the row's index.
struct CSettingData
{
    int ID;
    const char* name;
    CSetting::Type type;
    QString defaultValue; // null for an empty default
    const char* choices; // ','-separated, null unless the row is an enumeration
    const char* help; // one-line help text or null
};

// The IDs by which the program addresses its settings.
namespace ESetting {
enum : int {
    QuillmereHome = 0,
    DataPath,
    NewDataPath,
    CleanupDataPath,
    IniFile,
    SettingsFile,
    LibraryPath,
    LogLevel,
    LoggingChannel,
    LoggingPerThread,
    ConsolePipe, // 10
    SpacesPath,
    VersionCacheTimeout,
    VersionCacheCleanupInterval,
    CheckForUpdates,
    IgnoreVersion,
    DefaultServer,
    PerformBackup,
    BackupPath,
    PollInterval,
    BackgroundPollFactor, // 20
    InternetConnections,
    UseBlocks,
    BlockSize,
    BlockSizeV3,
    AutoAcceptInvitation,
    BackupDbOnStartup,
    BackupDbOnUpdate,
    PerformDbRecovery,
    HttpUserAgent,
    HttpTimeout, // 30
    ScanEnabled,
    RestoredVersionsPath,
    ImportVersionsPath,
    FsFilterFile,
    CompressionFilterFile,
    DefaultFilePermissions,
    DefaultDirPermissions,
    Language,
    CustomUserRights,
    HttpApiType, // 40
    HttpApiPort,
    HttpApiCertificate,
    HttpApiPrivateKey,
    EnableProviderPanel,
    RequireProviderCode,
    FixedProviderCode,
    EnableLogin,
    EnableWebLogin,
    EnableRegistration,
    EnableWebRegistration, // 50
    EnableBrowserRegistration,
    EnableLostPassword,
    EnableWebLostPassword,
    EnableBrowserLostPassword,
    EnableChangeEmail,
    EnableBrowserChangeEmail,
    EnableEnterpriseServer,
    EnableKxps,
    EnableWebdav,
    SendPlaintextPassword, // 60
    RegNameComplexity,
    AutostartDelay,
    RequireProfile,
    AllowEmailLogin,
    DisplayFullName,
    EnableSetPassword,
    HashCompareFiles,
    SpaceReplacement,
    SpacesReplacement,
    DefaultServerVersionCount, // 70
    AllowStoreForwardInvitations,
    DefaultInvitationRights,
    ServerVersionCountList,
    InstallationType,
    EnableNetworkVolumes,
    ProxyCredentials,
    EnableImportServer,
    AutoInviteUsers,
    MasterUser,
    WorkingSetSize, // 80
    VersionCachePercentage,
    EnableFolderDecoration,
    EnableLoadSnapshot,
    EnableCreateSnapshot,
    EnableKeyRepository,
    EulaAccepted,
    SuppressDepotLimitWarning,
    DefaultProviderCode,
    UserProfileRefreshFreq,
    TintColor, // 90
    ScreenLockTimeout,
    ScreenLockPin,
    ScreenLockPassword,
    ScreenLockUsePassword,
    WifiSyncOnly,
    ShowIntroduction,
    ShowTutorial,
    LastActivityViewTime,
    ActivityViewInterval,
    EnableInviteByUsername, // 100
    EnableCreateFavoriteLinkToSpaces,
    DefaultPublishExpiryDays,
    EnableKxpv3,
    OfferNewsletter,
    AcceptNewsletter,
    EnableWebHelp,
    Count // 107
};
} // namespace ESetting

// The table, built by static initialisation before any setting is read.
extern const CSettingData g_SettingData[ESetting::Count];

// The range an integer reading of a setting is clamped to.
struct CSettingLimits
{
    qint64 minimum;
    qint64 maximum;
};
CSettingLimits settingLimits(int id);

#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QStringList>

#include "CPath.h"
#include "CSetting.h"
#include "CSettingData.h"
#include "CDistributorInfo.h"
#include "ISettingsSource.h"
#include "ISettingsStore.h"

// The process-wide registry of the program's settings: one live value per row
// of the settings table, loaded from the defaults, the program arguments, the
// DISTRIBUTOR file, the INI file and the settings file in a fixed order. Run-time
// changes are written to the settings file and announced through the hub.
//
// Values are read from every thread and changed from a few; one read-write
// lock guards them. A reading copies the stored text under the read lock and
// resolves its path constants after releasing it, so a reading that reads
// further settings never holds the lock twice.
class CSettings : public QObject
{
    Q_OBJECT

public:
    enum ESource {
        eSourcePreLogin = 0,
        eSourceProgramArgs = 1,
        eSourceDistributorFile = 2,
        eSourceIniFile = 3,
        eSourceSettingsFile = 4,
        eSourceRegistrationServer = 5
    };

    enum ENameFlag {
        eMac = 0x1,
        eWin = 0x2,
        eLinux = 0x4,
        eIos = 0x8,
        eAndroid = 0x10,
        eReadOnly = 0x20,
        eRequired = 0x40,
        eConditionsHold = 0x80,
        eAgent = 0x100,
        ePlatformMask = eMac | eWin | eLinux | eIos | eAndroid
    };
    // The platform tag a suffixed name must carry to apply in this build.
    static constexpr int eOwnPlatform = eLinux;

    CSettings();
    ~CSettings() override;

    // Readings by ID.
    QString getString(int id) const;
    CPath getPath(int id) const;
    bool getBool(int id) const;
    qint64 getInt(int id) const;
    double getDouble(int id) const;
    bool isReadOnly(int id) const;
    // The live value of a valid ID.
    const CSetting& setting(int id) const { return m_Settings[id]; }
    CPath getHomePath() const;
    CPath getDataPath() const;
    CPath getSpacesPath() const;

    // Run-time changes, written to the settings file and announced.
    bool setSetting(int id, const QString& value);
    bool setSetting(int id, qlonglong value);
    bool setSetting(int id, int value) { return setSetting(id, static_cast<qlonglong>(value)); }
    bool setSetting(int id, bool value);
    bool setSetting(int id, const char* value) { return setSetting(id, QString::fromUtf8(value)); }
    void resetSetting(int id);
    // Changes several settings (a null text resets one) and writes them to
    // the settings file together: no other write of the file falls between
    // them, so the file holds all of the changes or none.
    bool setSettingsInOneWrite(const QList<QPair<int, QString>>& changes);

    static QStringList getChoices(int id);
    static QString getHelpText(int id);
    static QString getSettingName(int id);
    QStringList getSettingNames() const;
    // The ID of a plain name, or ESetting::Count.
    int findSetting(const QString& name) const;

    // Loading.
    bool initSetting(
        const QString& name, bool apply, const QString& value, bool checkReadOnly, bool reportMissing, ESource source);
    void applySettingList(const CSettingEntryList& list, ESource source);
    void setArguments(const QStringList& arguments);
    QStringList arguments() const;
    void loadSettings(bool moveHome);
    // Writes pending run-time changes to the settings file.
    void sync();
    static QString sourceText(ESource source);

    // The DISTRIBUTOR file is read through this source; none means no file.
    void setDistributorSource(std::unique_ptr<ISettingsSource> source);
    bool openDistributorFile();
    // The DISTRIBUTOR file's place and record, through the source when it is
    // the DISTRIBUTOR file (an empty path and record otherwise). The record's
    // texts stay empty until the file was read successfully.
    CPath findDistributorFile() const;
    void readTestingOverrides(CDistributorInfo& info) const;
    CDistributorInfo getDistributorInfo() const;
    QString getDistributorCode() const;
    QString getRegServerName() const;
    // Run-time changes are kept through this store; none means they are not
    // kept. The store is opened on the settings file at the next load.
    void setSettingsStore(std::unique_ptr<ISettingsStore> store);
    // The values of a group of the settings file (the user's profile is kept
    // beside the settings); empty while no file is open.
    QVariantMap readStoredGroup(const QString& group);
    // Runs the call with the store (null when there is none, closed before
    // the first load) under the store's lock: the proxy configuration kept
    // beside the settings is read and written this way.
    void withSettingsStore(const std::function<void(ISettingsStore*)>& call);

    // Start-up flags: unset, false or true.
    void enableScanQueueFlag();
    void enableGuiFlag();
    void setAgentFlag(bool on);
    // -1 unset, 0 false (the file-system features off), 1 true. The program
    // only enables the flag; tests switch the features off and back.
    void setScanQueueFlagState(int state);
    int scanQueueFlagState() const { return m_scanQueueFlag.load(); }
    bool isScanQueueFlagSetAndFalse() const;
    bool isAgentFlagSetAndTrue() const;
    bool isGuiFlagSetAndTrue() const;

    // "@" constants.
    static QString resolveAtConstants(const QString& text);
    QString resolvePathConstants(const QString& text) const;
    QString resolve(const QString& text) const;
    static QString replaceConstant(const QString& text, const QString& constant, const QString& pathText);
    CPath getDefaultSpacesPath() const;
    // The ID of the name once its suffixes are stripped (ESetting::Count when
    // none matches), and the flags the suffixes give.
    static int parseSettingName(const QString& name, int* flags);

    // Fixed file names.
    static QString registrationFileName();
    static QString databaseFileName();
    static QString settingsFileName();
    static QString iniFileName();
    static QString pipeFileName();
    static QString fsFilterFileName();
    static QString compressionFilterFileName();
    static QString defaultWebDavStartDir();

    // Folders of the installation and of the user.
    static CPath getDefaultHomePath();
    static CPath getUserSharedPath();
    static CPath getUserHomePath();
    static CPath getExecutablePath();
    static CPath getExecutableDataPath();
    CPath getResourcePath() const;

    // Icons.
    CPath getAppIconPath() const;
    CPath getDefaultSpacesFolderIcon() const;
    CPath getXpFolderIcon() const;
    CPath getXpReadOnlyFolderIcon() const;
    CPath getXpMetaFolderIcon() const;
    CPath getVistaFolderIcon() const;
    CPath getVistaReadOnlyFolderIcon() const;
    CPath getVistaMetaFolderIcon() const;

    // The data directory.
    CPath getSqlTempPath() const;
    CPath getLogsPath() const;
    CPath getLogsForSendPath() const;
    CPath getProfilePicturesPath(bool create = false) const;
    CPath getTransferInRootPath() const;
    CPath getTransferInPath(uint spaceID) const;
    CPath getTransferInTempPath() const;
    CPath getTransferOutRootPath() const;
    CPath getTransferOutPath(uint spaceID) const;
    QString getDatabaseFilePath() const;
    static QStringList getDataFolderEntries();
    QString getSqliteConnectOptions() const;
    bool isPortableInstallation() const;
    QString readInstallType() const;
    // The platform's short name ("Linux") and, through longName, the name with
    // the kernel release.
    static QString getWindowsVersion(QString* longName = nullptr);

    // Creates a folder that only the user may enter (0700), with missing
    // parents; an existing folder loses the access of group and others.
    static bool createPrivateFolder(const CPath& path);

signals:
    void settingChanged(int id);
    void settingsReset();

private:
    friend class CSetting;

    void initSettingTable();
    static bool isSourceAllowed(int id, ESource source);
    bool flagsApply(int flags) const;
    void setFromArgs();
    void readIniFile();
    void readSettingsFile();
    void openSettingsStore();
    bool moveDefaultHome();
    void ensureDataHome();
    // The store for run-time changes; callers hold m_StoreMutex.
    void storeValue(const QString& name, const QString& value);
    void removeStoredValue(const QString& name);
    QString settingText(int id) const;

    CSetting m_Settings[ESetting::Count];
    QMap<QString, int> m_nameMap;

    // Guards every CSetting's value, read-only mark and limits.
    mutable QReadWriteLock m_Lock;

    // Guard m_arguments and the sources during a load.
    mutable QMutex m_LoadMutex;
    QStringList m_arguments;
    // Off during the second pass over the arguments of a load.
    bool m_reportArguments = true;
    std::unique_ptr<ISettingsSource> m_distributorSource;

    // Guards m_settingsStore; held across the changes of one write.
    QRecursiveMutex m_StoreMutex;
    std::unique_ptr<ISettingsStore> m_settingsStore;

    // -1 unset, 0 false, 1 true.
    std::atomic<int> m_scanQueueFlag {-1};
    std::atomic<int> m_agentFlag {-1};
    std::atomic<int> m_guiFlag {-1};
};

CSettings* settings();
bool settingsExists();

#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QUrl>
#include <QVariant>
#include <QVector>

#include "CPath.h"
#include "models/CAlertRequest.h"
#include "models/CChoiceRequest.h"

// The settings as the QML reads and writes them: the kernel's settings
// table, a few values of the user's own store (window geometry, landscape
// mode, language, zoom factor), the folders of Spaces, data and backups, the
// key repository and the local backups. A property notifies only when the
// value it shows really changed: the value last shown is kept per setting.
// GUI thread; the long steps run on the model worker thread.
class CSettingsContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor NOTIFY tintColorChanged)
    Q_PROPERTY(bool syncWiFiOnly READ syncWiFiOnly WRITE setSyncWiFiOnly NOTIFY syncWiFiOnlyChanged)
    Q_PROPERTY(qlonglong workingSetSize READ workingSetSize WRITE setWorkingSetSize NOTIFY workingSetSizeChanged)
    Q_PROPERTY(QRect windowGeometry READ windowGeometry WRITE setWindowGeometry NOTIFY windowGeometryChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString autoTr READ autoTr NOTIFY languageChanged)
    Q_PROPERTY(bool showTutorial READ showTutorial WRITE setShowTutorial NOTIFY showTutorialChanged)
    Q_PROPERTY(QString defaultSpacesPath READ defaultSpacesPath WRITE setDefaultSpacesPath NOTIFY
                   defaultSpacesPathChanged)
    Q_PROPERTY(bool scanOnStartup READ scanOnStartup WRITE setScanOnStartup NOTIFY scanOnStartupChanged)
    Q_PROPERTY(bool autoStart READ autoStart WRITE setAutoStart NOTIFY autoStartChanged)
    Q_PROPERTY(qlonglong autoStartDelay READ autoStartDelay WRITE setAutoStartDelay NOTIFY autoStartDelayChanged)
    Q_PROPERTY(QString dataPath READ dataPath NOTIFY dataPathChanged)
    Q_PROPERTY(QString newDataPath READ newDataPath WRITE setNewDataPath NOTIFY newDataPathChanged)
    Q_PROPERTY(bool importRunning READ importRunning NOTIFY importRunningChanged)
    Q_PROPERTY(QString backupPath READ backupPath WRITE setBackupPath NOTIFY backupPathChanged)
    Q_PROPERTY(bool performBackup READ performBackup WRITE setPerformBackup NOTIFY performBackupChanged)
    Q_PROPERTY(bool regRepoEnabled READ regRepoEnabled WRITE setRegRepoEnabled NOTIFY regRepoEnabledChanged)
    Q_PROPERTY(bool inviteByUserNameEnabled READ inviteByUserNameEnabled NOTIFY inviteByUserNameEnabledChanged)
    Q_PROPERTY(bool landscapeMode READ landscapeMode WRITE setLandscapeMode NOTIFY landscapeModeChanged)
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactor NOTIFY zoomFactorChanged)
    Q_PROPERTY(bool allowScreenshots READ allowScreenshots WRITE setAllowScreenshots NOTIFY allowScreenshotsChanged)
    Q_PROPERTY(bool setPasswordEnabled READ setPasswordEnabled NOTIFY setPasswordEnabledChanged)
    Q_PROPERTY(QString defaultServerName READ defaultServerName NOTIFY defaultServerNameChanged)
    Q_PROPERTY(bool webHelpEnabled READ webHelpEnabled NOTIFY webHelpEnabledChanged)
    Q_PROPERTY(QUrl webHelpUrl READ webHelpUrl NOTIFY webHelpUrlChanged)

public:
    // The answer id of the move question's "Move" button.
    enum { ChoiceMoveActiveSpacesConfirmed = 1 };

    explicit CSettingsContext(QObject* parent = nullptr);

    // The zoom factors offered: 1.0, 1.25, 1.5.
    static const QVector<double>& zoomFactorList();

    QColor tintColor() const;
    void setTintColor(const QColor& color);
    bool syncWiFiOnly() const { return readBool(kWifiSyncOnly); }
    void setSyncWiFiOnly(bool on);
    qlonglong workingSetSize() const;
    void setWorkingSetSize(qlonglong size);
    QRect windowGeometry() const;
    void setWindowGeometry(const QRect& geometry);
    QString language() const;
    void setLanguage(const QString& lang);
    QString autoTr() const { return QString(); }
    bool showTutorial() const { return readBool(kShowTutorial); }
    void setShowTutorial(bool on);
    bool scanOnStartup() const { return readBool(kScanEnabled); }
    void setScanOnStartup(bool on);
    bool autoStart() const;
    void setAutoStart(bool on);
    qlonglong autoStartDelay() const;
    void setAutoStartDelay(qlonglong delay);
    bool importRunning() const { return m_ImportRunning; }
    bool performBackup() const { return readBool(kPerformBackup); }
    void setPerformBackup(bool on);
    bool regRepoEnabled() const;
    void setRegRepoEnabled(bool on);
    bool inviteByUserNameEnabled() const { return readBool(kInviteByUserName); }
    bool landscapeMode() const;
    void setLandscapeMode(bool on);
    double zoomFactor() const;
    void setZoomFactor(double factor);
    bool allowScreenshots() const { return true; }
    void setAllowScreenshots(bool) { }
    bool setPasswordEnabled() const { return readBool(kSetPasswordEnabled); }
    QString defaultServerName() const;
    bool webHelpEnabled() const { return readBool(kWebHelp); }
    QUrl webHelpUrl() const;

    // ---- The folders (native separators, no trailing one)
    QString defaultSpacesPath() const { return readPath(kSpacesPath); }
    void setDefaultSpacesPath(const QString& path);
    QString dataPath() const { return readPath(kDataPath); }
    QString newDataPath() const { return readPath(kNewDataPath); }
    void setNewDataPath(const QString& path);
    QString backupPath() const { return readPath(kBackupPath); }
    void setBackupPath(const QString& path);

    // Whether a change asks for a new local backup file.
    bool isBackupRequired() const { return m_BackupRequired; }

    Q_INVOKABLE QVariantList getDefaultWorkingSetSizeLimits() const;
    Q_INVOKABLE QString getVersionString() const;
    Q_INVOKABLE void writeLocalBackupFileIfRequired(bool force);
    Q_INVOKABLE void importFromBackupFiles(const QStringList& backupFiles);
    Q_INVOKABLE void importFromKeyRepository();
    Q_INVOKABLE QString defaultWebDAVStartdir() const;
    // The factors of zoomFactorList() as texts ("1.00", "1.25", "1.50").
    Q_INVOKABLE QStringList zoomFactors() const;

    // The checks of a proposed data location on the worker thread: the title
    // and text of the refusal (empty title: accepted; null title: nothing to
    // do) and the location that was judged.
    struct DataPathVerdict
    {
        QString title;
        QString text;
        CPath path;
        bool silent = false;
    };
    static DataPathVerdict judgeNewDataPath(const QString& folder, bool overwriteAllowed);

signals:
    void tintColorChanged(QColor c);
    void syncWiFiOnlyChanged(bool on);
    void workingSetSizeChanged(qlonglong size);
    void windowGeometryChanged();
    void languageChanged(QString lang);
    void showTutorialChanged(bool on);
    void defaultSpacesPathChanged(QString path);
    void scanOnStartupChanged(bool on);
    void autoStartChanged(bool on);
    void autoStartDelayChanged(qlonglong delay);
    void dataPathChanged(QString path);
    void newDataPathChanged(QString path);
    void importRunningChanged(bool importRunning);
    void backupPathChanged(QString path);
    void performBackupChanged(bool on);
    void regRepoEnabledChanged(bool on);
    void inviteByUserNameEnabledChanged(bool on);
    void landscapeModeChanged(bool on);
    void zoomFactorChanged(double factor);
    void allowScreenshotsChanged(bool allowed);
    void setPasswordEnabledChanged(bool on);
    void defaultServerNameChanged(QString name);
    void webHelpEnabledChanged(bool on);
    void webHelpUrlChanged(QUrl url);

public slots:
    void onSettingChanged(int id);
    void onSettingsReset();
    void onRegistrationChanged();
    void onAcceptMoveActiveSpaces(CChoiceResponse response);
    void onOverwriteNewDataPath(CChoiceResponse response);
    void onDisableKeyRepositoryConfirmed(CAlertResponse response);

private:
    // The settings read here, by their IDs in the settings table.
    enum : int {
        kDataPath = 1,
        kNewDataPath = 2,
        kSpacesPath = 11,
        kDefaultServer = 16,
        kPerformBackup = 17,
        kBackupPath = 18,
        kScanEnabled = 31,
        kLanguage = 38,
        kAutostartDelay = 62,
        kSetPasswordEnabled = 66,
        kEnableImportServer = 77,
        kWorkingSetSize = 80,
        kTintColor = 90,
        kWifiSyncOnly = 95,
        kShowIntroduction = 96,
        kShowTutorial = 97,
        kInviteByUserName = 100,
        kWebHelp = 106,
        kLastSettingID = 106
    };

    bool readBool(int id) const;
    void writeBool(int id, bool value);
    void emitBool(int id, bool value);
    void compareBool(int id);
    QString readPath(int id) const;
    bool writePathSetting(int id, const QString& text);
    void comparePath(int id);
    void compareTintColor();
    void compareWorkingSetSize();
    void compareText(int id);
    void resyncLanguage();
    void askToMoveActiveSpaces(const CPath& oldPath);
    void chooseNewDataPath(const QString& folder, bool overwriteAllowed);
    void requestKeyRepository(bool on);
    void beginImport();
    void endImport(bool ok, const QStringList& errors);

    // The value each settings-backed property last showed, by setting ID.
    mutable QMap<int, QVariant> m_LastShown;
    // The web addresses last shown, by web-page number.
    mutable QMap<int, QUrl> m_WebAddresses;
    bool m_BackupRequired = false;
    bool m_ImportRunning = false;
};

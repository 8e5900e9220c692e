// The "@" constants of setting values and the folders and file names of the
// installation and of the data directory.
#include "CSettings.h"

#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "CGlobal.h"
#include "CShellGlobalWindows.h"
#include "CPrivateFile.h"

namespace {

const char* const kSettingsProductFolder = "Quillmere3";

// Readings in progress on this thread, to break off a value that refers to
// itself through its path constants (directly or over other settings).
struct CSettingsResolveState
{
    quint64 inProgress[2] = {0, 0};
    int depth = 0;
    bool cycle = false;

    bool contains(int id) const { return (inProgress[id / 64] >> (id % 64)) & 1u; }
    void set(int id) { inProgress[id / 64] |= quint64(1) << (id % 64); }
    void clear(int id) { inProgress[id / 64] &= ~(quint64(1) << (id % 64)); }
};

CSettingsResolveState& settingsResolveState()
{
    thread_local CSettingsResolveState s_State;
    return s_State;
}

QString settingsPathText(const CPath& path)
{
    return path.toString(true, false);
}

CPath settingsAppended(CPath path, const QString& name)
{
    path.append(name);
    return path;
}

} // namespace

// ---- "@" constants

QString CSettings::replaceConstant(const QString& text, const QString& constant, const QString& pathText)
{
    // "@c/" takes the path with one '/', a bare "@c" the path without a
    // trailing '/'. One pass over the text: a path that itself holds the
    // constant's text is put in once and never searched again.
    const bool trailing = pathText.endsWith(QLatin1Char('/'));
    const QString withSlash = trailing ? pathText : pathText + QLatin1Char('/');
    const QString bare = trailing ? pathText.left(pathText.size() - 1) : pathText;
    QString result;
    result.reserve(text.size() + pathText.size());
    int from = 0;
    for (int at = text.indexOf(constant); at >= 0; at = text.indexOf(constant, from)) {
        result += text.midRef(from, at - from);
        from = at + constant.size();
        if (from < text.size() && text.at(from) == QLatin1Char('/')) {
            result += withSlash;
            ++from;
        } else {
            result += bare;
        }
    }
    result += text.midRef(from);
    return result;
}

QString CSettings::resolveAtConstants(const QString& text)
{
    if (!text.contains(QLatin1Char('@')))
        return text;
    QString result = text;
    const QLatin1String executable("@executable_path");
    if (result.contains(executable))
        result = replaceConstant(result, executable, settingsPathText(getExecutablePath()));
    const QLatin1String userHome("@user_home");
    if (result.contains(userHome)) {
        const QString home = settingsPathText(getUserHomePath());
        if (home.isEmpty() || home == QLatin1String("/"))
            LOG_CRITICAL << "QDir::homePath() returns empty string";
        result = replaceConstant(result, userHome, home);
    }
    const QLatin1String userShared("@user_shared_path");
    if (result.contains(userShared))
        result = replaceConstant(result, userShared, settingsPathText(getUserSharedPath()));
    const QLatin1String resourceData("@resource_data_path");
    if (result.contains(resourceData))
        result = replaceConstant(result, resourceData, settingsPathText(getExecutableDataPath()));
    const QLatin1String resource("@resource_path");
    if (result.contains(resource))
        result = replaceConstant(result, resource, settingsPathText(getExecutablePath()));
    const QLatin1String defaultHome("@default_quillmere_home");
    if (result.contains(defaultHome))
        result = replaceConstant(result, defaultHome, settingsPathText(getDefaultHomePath()));
    return result;
}

QString CSettings::resolvePathConstants(const QString& text) const
{
    if (!text.contains(QLatin1Char('@')))
        return text;
    CSettingsResolveState& state = settingsResolveState();
    ++state.depth;
    QString result = text;
    const QLatin1String dataPath("@data_path");
    if (result.contains(dataPath))
        result = replaceConstant(result, dataPath, settingsPathText(getDataPath()));
    const QLatin1String home("@quillmere_home");
    if (result.contains(home))
        result = replaceConstant(result, home, settingsPathText(getHomePath()));
    const QLatin1String spacesPath("@spaces_path");
    if (result.contains(spacesPath))
        result = replaceConstant(result, spacesPath, settingsPathText(getSpacesPath()));
    const QLatin1String defaultSpaces("@default_spaces_path");
    if (result.contains(defaultSpaces))
        result = replaceConstant(result, defaultSpaces, settingsPathText(getDefaultSpacesPath()));
    --state.depth;
    const bool cycle = state.cycle;
    if (state.depth == 0)
        state.cycle = false;
    // A text that met a value referring to itself reads as empty, never as a
    // path built on an empty folder (which would point at the root).
    return cycle ? QString() : result;
}

QString CSettings::resolve(const QString& text) const
{
    if (!text.contains(QLatin1Char('@')))
        return text;
    return resolvePathConstants(resolveAtConstants(text));
}

QString CSettings::settingText(int id) const
{
    QString raw;
    {
        QReadLocker locker(&m_Lock);
        raw = m_Settings[id].m_Value;
    }
    if (!raw.contains(QLatin1Char('@')))
        return raw;
    CSettingsResolveState& state = settingsResolveState();
    if (state.contains(id)) {
        state.cycle = true;
        LOG_CRITICAL << "Setting refers to itself, read as empty:" << getSettingName(id) << raw;
        return QString();
    }
    state.set(id);
    const QString result = resolvePathConstants(raw);
    state.clear(id);
    return result;
}

CPath CSettings::getDefaultSpacesPath() const
{
    const QString name = getString(ESetting::SpacesReplacement);
    if (isPortableInstallation())
        return CPath(QDir(QStringLiteral("../%1").arg(name)).absolutePath());
    return settingsAppended(CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_PERSONAL), name);
}

// ---- file names

QString CSettings::registrationFileName()
{
    return QStringLiteral("registration.quillmere");
}

QString CSettings::databaseFileName()
{
    return QStringLiteral("quillmere.sqlite");
}

QString CSettings::settingsFileName()
{
    return QStringLiteral("quillmere.settings");
}

QString CSettings::iniFileName()
{
    return QStringLiteral("quillmere.ini");
}

QString CSettings::pipeFileName()
{
    return QStringLiteral("quillmere.pipe");
}

QString CSettings::fsFilterFileName()
{
    return QStringLiteral("quillmere.fsfilter");
}

QString CSettings::compressionFilterFileName()
{
    return QStringLiteral("quillmere.xfilter");
}

QString CSettings::defaultWebDavStartDir()
{
    return QStringLiteral("quillmere2");
}

// ---- folders of the installation and of the user

CPath CSettings::getDefaultHomePath()
{
    return settingsAppended(CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_APPDATA),
        QLatin1String(kSettingsProductFolder));
}

CPath CSettings::getUserSharedPath()
{
    return settingsAppended(CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_COMMON_APPDATA),
        QLatin1String(kSettingsProductFolder));
}

CPath CSettings::getUserHomePath()
{
    return CPath(QDir::home().absolutePath());
}

CPath CSettings::getExecutablePath()
{
    return CPath(QCoreApplication::applicationDirPath());
}

CPath CSettings::getExecutableDataPath()
{
    return settingsAppended(getExecutablePath(), QStringLiteral("data"));
}

CPath CSettings::getResourcePath() const
{
    return CPath(resolve(QStringLiteral("@resource_path")));
}

// ---- icons

CPath CSettings::getAppIconPath() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/Quillmere2.ico")));
}

CPath CSettings::getDefaultSpacesFolderIcon() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/defaultSpacesFolder.ico")));
}

CPath CSettings::getXpFolderIcon() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/xp/folder.ico")));
}

CPath CSettings::getXpReadOnlyFolderIcon() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/xp/folderReadOnly.ico")));
}

CPath CSettings::getXpMetaFolderIcon() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/xp/folderMeta.ico")));
}

CPath CSettings::getVistaFolderIcon() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/vista/folder.ico")));
}

CPath CSettings::getVistaReadOnlyFolderIcon() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/vista/folderReadOnly.ico")));
}

CPath CSettings::getVistaMetaFolderIcon() const
{
    return CPath(resolve(QStringLiteral("@resource_data_path/vista/folderMeta.ico")));
}

// ---- the data directory

CPath CSettings::getSqlTempPath() const
{
    return CPath(resolve(QStringLiteral("@data_path/sqltemp")));
}

CPath CSettings::getLogsPath() const
{
    return CPath(resolve(QStringLiteral("@data_path/logs/")));
}

CPath CSettings::getLogsForSendPath() const
{
    return CPath(resolve(QStringLiteral("@data_path/logsForSend/")));
}

CPath CSettings::getProfilePicturesPath(bool create) const
{
    const CPath path(resolve(QStringLiteral("@data_path/profilePics/")));
    if (create && !path.isEmpty()) {
        const QString text = path.toString();
        if (!QFileInfo::exists(text) && !QDir().mkpath(text))
            LOG_CRITICAL << "failed to create folder" << text;
    }
    return path;
}

CPath CSettings::getTransferInRootPath() const
{
    return CPath(resolve(QStringLiteral("@data_path/transferIn/")));
}

CPath CSettings::getTransferInPath(uint spaceID) const
{
    return settingsAppended(getTransferInRootPath(), QString::number(spaceID));
}

CPath CSettings::getTransferInTempPath() const
{
    return settingsAppended(getTransferInRootPath(), QStringLiteral("tmp"));
}

CPath CSettings::getTransferOutRootPath() const
{
    return CPath(resolve(QStringLiteral("@data_path/transferOut/")));
}

CPath CSettings::getTransferOutPath(uint spaceID) const
{
    return settingsAppended(getTransferOutRootPath(), QString::number(spaceID));
}

QString CSettings::getDatabaseFilePath() const
{
    return CPath(resolve(QStringLiteral("@data_path/") + databaseFileName())).toNativeString();
}

QStringList CSettings::getDataFolderEntries()
{
    const QString db = databaseFileName();
    return QStringList {QStringLiteral("dbBackup/"), QStringLiteral("logs/"), QStringLiteral("logsForSend/"),
        QStringLiteral("media/"), QStringLiteral("mysql/"), QStringLiteral("sqltemp/"), db, db + QStringLiteral("-shm"),
        db + QStringLiteral("-wal"), QStringLiteral("transferIn/"), QStringLiteral("transferOut/"),
        QStringLiteral("update/"), QStringLiteral("versionCache/"), QStringLiteral("snapshots/"),
        QStringLiteral("offlineCache/"), QStringLiteral("profilePics/")};
}

QString CSettings::getSqliteConnectOptions() const
{
    return QStringLiteral("QSQLITE_OPEN_NOMUTEX;QSQLITE_TEMP_DIRECTORY=%1").arg(getSqlTempPath().toNativeString());
}

bool CSettings::isPortableInstallation() const
{
    return getString(ESetting::InstallationType) == QLatin1String("PortableApps");
}

QString CSettings::readInstallType() const
{
    QFile file(settingsAppended(getResourcePath(), QStringLiteral("INSTALLTYPE")).toString());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString CSettings::getWindowsVersion(QString* longName)
{
    if (longName)
        *longName = QStringLiteral("Linux ") + QSysInfo::kernelVersion();
    return QStringLiteral("Linux");
}

bool CSettings::createPrivateFolder(const CPath& path)
{
    const QString text = path.toString();
    if (text.isEmpty())
        return false;
    return CPrivateFile::makeFolder(text);
}

/*
 * Keeps the program's settings in one INI file through QSettings, with special handling for the
 * proxy settings and the user profile. open() must come first: until then, and after close(),
 * writes are dropped and reads give empty or default values. The file is created or restricted to
 * its owner before QSettings touches it. Changes are held by QSettings until a sync, which
 * closing, opening another file and destruction all trigger.
 */
#include "CIniFileSettings.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>

#include "CGlobal.h"
#include "CIniSettingsFormat.h"
#include "CSwitchBoard.h"

namespace {

const char kIniFileSettingsProxyGroup[] = "ProxySettings";
const char kIniFileSettingsProfileGroup[] = "UserProfile";

// Base64 over UTF-8 turns any text into plain ASCII, so "abc" is stored as "YWJj";
// iniFileSettingsDecode reverses it.
QByteArray iniFileSettingsEncode(const QString& text)
{
    return text.toUtf8().toBase64();
}

// A missing entry arrives as an invalid variant, gives no bytes and so decodes to an empty text.
QString iniFileSettingsDecode(const QVariant& value)
{
    return QString::fromUtf8(QByteArray::fromBase64(value.toByteArray()));
}

} // namespace

CIniFileSettings::CIniFileSettings()
{
    // Queued, so the switchboard's signal is raised from its own event loop after setProxySettings
    // has gone on.
    const bool connect_result = static_cast<bool>(connect(this, &CIniFileSettings::proxySettingsChanged,
        CSwitchBoard::instance(), &CSwitchBoard::proxySettingsChanged, Qt::QueuedConnection));
    KX_ASSERT(connect_result);
}

CIniFileSettings::~CIniFileSettings()
{
    if (m_Settings)
        m_Settings->sync();
}

// Creates the file if needed and takes away group and other access. Without O_TRUNC, existing
// settings survive the call.
bool CIniFileSettings::preparePrivateFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LOG_CRITICAL << "cannot create the settings file" << path << strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    // The mode given to open applies only to a new file, so an existing one is corrected here:
    // 0644 & 077 is 044, not zero, and the mode becomes 0644 & 0700 = 0600.
    if (ok && (info.st_mode & 077) != 0)
        ok = ::fchmod(fd, info.st_mode & 0700) == 0;
    ::close(fd);
    if (!ok)
        LOG_CRITICAL << "cannot restrict the permissions of the settings file" << path;
    return ok;
}

void CIniFileSettings::open(const CPath& path)
{
    // Pending changes of the file open so far are written before its object is replaced.
    if (m_Settings)
        m_Settings->sync();
    const QString fileName = path.toString();
    preparePrivateFile(fileName);
    m_Settings = std::make_unique<QSettings>(fileName, CIniSettingsFormat::format());
}

void CIniFileSettings::close()
{
    // Goes through the class's own sync so that a failed write is logged before the object is
    // dropped.
    if (m_Settings)
        sync();
    m_Settings.reset();
}

void CIniFileSettings::setValue(const QString& group, const QString& key, const QVariant& value)
{
    if (m_Settings)
        m_Settings->setValue(group + QLatin1Char('/') + key, value);
}

void CIniFileSettings::removeValue(const QString& group, const QString& key)
{
    if (m_Settings)
        m_Settings->remove(group + QLatin1Char('/') + key);
}

// QSettings::sync returns nothing, so success is read from the status afterwards. False also means
// that no file is open.
bool CIniFileSettings::sync()
{
    if (!m_Settings)
        return false;
    m_Settings->sync();
    if (m_Settings->status() != QSettings::NoError) {
        LOG_CRITICAL << "failed to write the settings file" << m_Settings->fileName();
        return false;
    }
    return true;
}

// Takes only the keys directly in the group, not those of nested groups. beginGroup changes the
// state of the shared QSettings object even in this const method, so it needs its endGroup before
// anyone else uses the object.
QVariantMap CIniFileSettings::readGroup(const QString& group) const
{
    QVariantMap values;
    if (!m_Settings)
        return values;
    m_Settings->beginGroup(group);
    const QStringList keys = m_Settings->childKeys();
    for (const QString& key : keys)
        values.insert(key, m_Settings->value(key));
    m_Settings->endGroup();
    return values;
}

CIniFileSettings::UserProfile CIniFileSettings::getUserProfile() const
{
    return userProfileFrom(readGroup(userProfileGroup()));
}

QString CIniFileSettings::userProfileGroup()
{
    return QLatin1String(kIniFileSettingsProfileGroup);
}

// Works on a plain map, so it needs no open file; a missing key leaves an empty field.
CIniFileSettings::UserProfile CIniFileSettings::userProfileFrom(const QVariantMap& group)
{
    UserProfile profile;
    profile.name = group.value(QStringLiteral("com.quillmere.name")).toString();
    profile.email = group.value(QStringLiteral("com.quillmere.email")).toString();
    profile.phone = group.value(QStringLiteral("com.quillmere.phone")).toString();
    profile.mobile = group.value(QStringLiteral("com.quillmere.mobile")).toString();
    profile.notes = group.value(QStringLiteral("com.quillmere.notes")).toString();
    return profile;
}

// Writes the values into QSettings without a sync, so a write error does not show here; a caller
// that needs to know calls sync(). With notify false the change stays silent.
void CIniFileSettings::setProxySettings(const ProxyConfig& config, bool notify)
{
    if (!m_Settings)
        return;
    m_Settings->beginGroup(QLatin1String(kIniFileSettingsProxyGroup));
    m_Settings->setValue(QStringLiteral("Host"), config.proxy.hostName());
    m_Settings->setValue(QStringLiteral("Password"), iniFileSettingsEncode(config.proxy.password()));
    m_Settings->setValue(QStringLiteral("Port"), static_cast<int>(config.proxy.port()));
    m_Settings->setValue(QStringLiteral("Type"), static_cast<int>(config.mode));
    m_Settings->setValue(QStringLiteral("UserName"), iniFileSettingsEncode(config.proxy.user()));
    m_Settings->setValue(QStringLiteral("PacFile"), config.pacFile);
    m_Settings->endGroup();
    // Emitted after endGroup: a directly connected slot that read the settings inside the group
    // would look under "ProxySettings/ProxySettings".
    if (notify)
        emit proxySettingsChanged();
}

CIniFileSettings::ProxyConfig CIniFileSettings::getProxySettings() const
{
    ProxyConfig config;
    if (!m_Settings)
        return config;
    m_Settings->beginGroup(QLatin1String(kIniFileSettingsProxyGroup));
    config.mode = static_cast<TProxySettings>(m_Settings->value(QStringLiteral("Type"), 0).toUInt());
    config.proxy.setHostName(m_Settings->value(QStringLiteral("Host")).toString());
    config.proxy.setPassword(iniFileSettingsDecode(m_Settings->value(QStringLiteral("Password"))));
    config.proxy.setPort(static_cast<quint16>(m_Settings->value(QStringLiteral("Port")).toUInt()));
    // The proxy type is not stored but derived from the mode: only a manual proxy becomes an HTTP
    // proxy, even if a host is stored under another mode.
    config.proxy.setType(config.mode == EManualProxy ? QNetworkProxy::HttpProxy : QNetworkProxy::NoProxy);
    config.proxy.setUser(iniFileSettingsDecode(m_Settings->value(QStringLiteral("UserName"))));
    config.pacFile = m_Settings->value(QStringLiteral("PacFile")).toString();
    m_Settings->endGroup();
    // A PAC mode without a file name cannot be used and is returned as EFindProxy; the stored Type
    // stays unchanged.
    if (config.mode == EPacFile && config.pacFile.isEmpty())
        config.mode = EFindProxy;
    return config;
}

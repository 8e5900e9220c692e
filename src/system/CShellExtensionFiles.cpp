#include "CShellExtensionFiles.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include "CGlobal.h"
#include "CPrivateFile.h"

namespace {
const char kShellExtensionProduct[] = "quillmere";
// Names tried below /tmp before one of a random name is made.
constexpr int kFallbackNames = 8;
QMutex s_FallbackMutex;
QString s_Fallback; // guarded by s_FallbackMutex
QString s_FallbackBase; // tests only; guarded by s_FallbackMutex

// A folder of this user that nobody else may enter: not a link, owned by us.
bool shellExtensionOwnFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        LOG_WARNING << "runtime folder is not a private folder of this user:" << path;
        return false;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(native.constData(), S_IRWXU) != 0) {
        LOG_WARNING << "cannot restrict the runtime folder" << path;
        return false;
    }
    return true;
}
} // namespace

QString CShellExtensionFiles::pipeName()
{
    QByteArray user = qgetenv("USER");
    if (user.isEmpty())
        user = qgetenv("USERNAME");
    if (user.isEmpty())
        user = "anonymous";
    QByteArray name = QByteArray(kShellExtensionProduct) + '-';
    for (const char c : qAsConst(user)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > '{' || byte < 0x20 || byte == '/')
            name += QByteArray::number(byte, 16).toUpper();
        else
            name += c;
    }
    name += "-shell-extension";
    return QString::fromLatin1(name);
}

QString CShellExtensionFiles::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    QMutexLocker locker(&s_FallbackMutex);
    // The folder chosen earlier, while it is still ours: every caller of
    // this process must find the same socket.
    if (!s_Fallback.isEmpty() && shellExtensionOwnFolder(s_Fallback))
        return s_Fallback;
    s_Fallback.clear();
    // Anyone can make a folder in /tmp first: one that is not ours is
    // passed over for the next name, and the last resort is a fresh folder
    // of a random name.
    const QString base = !s_FallbackBase.isEmpty()
        ? s_FallbackBase
        : QStringLiteral("/tmp/%1-%2").arg(QLatin1String(kShellExtensionProduct)).arg(::geteuid());
    for (int attempt = 0; attempt < kFallbackNames; ++attempt) {
        const QString candidate = attempt == 0 ? base : QStringLiteral("%1-%2").arg(base).arg(attempt);
        const QByteArray native = QFile::encodeName(candidate);
        if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
            continue;
        if (shellExtensionOwnFolder(candidate)) {
            s_Fallback = candidate;
            return s_Fallback;
        }
    }
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data()) && shellExtensionOwnFolder(QFile::decodeName(pattern))) {
        s_Fallback = QFile::decodeName(pattern);
        return s_Fallback;
    }
    LOG_WARNING << "cannot make a runtime folder beside" << base;
    return QString();
}

void CShellExtensionFiles::setFallbackBaseForTests(const QString& base)
{
    QMutexLocker locker(&s_FallbackMutex);
    s_FallbackBase = base;
    s_Fallback.clear();
}

QString CShellExtensionFiles::pipePath()
{
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + pipeName();
}

QString CShellExtensionFiles::overlayFolder()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return QString();
    const QString overlays = folder + QLatin1Char('/') + QLatin1String(kShellExtensionProduct)
        + QLatin1String("-Overlays");
    if (!CPrivateFile::makeFolder(overlays) || !shellExtensionOwnFolder(overlays))
        return QString();
    return overlays;
}

QString CShellExtensionFiles::pidFilePath()
{
    const QString folder = overlayFolder();
    return folder.isEmpty() ? QString()
                            : folder + QLatin1Char('/') + QLatin1String(kShellExtensionProduct) + QLatin1String("-pid");
}

QString CShellExtensionFiles::wakeUpFlagPath()
{
    const QString folder = overlayFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + pipeName() + QLatin1String("-Wakeup");
}

bool CShellExtensionFiles::setWakeUpFlag()
{
    const QString path = wakeUpFlagPath();
    if (path.isEmpty())
        return false;
    QFile flag(path);
    if (!flag.open(QIODevice::WriteOnly)) {
        LOG_WARNING << "cannot set the wake-up flag" << path << flag.errorString();
        return false;
    }
    CPrivateFile::restrict(flag);
    return true;
}

bool CShellExtensionFiles::resetWakeUpFlag()
{
    const QString path = wakeUpFlagPath();
    return path.isEmpty() || !QFile::exists(path) || QFile::remove(path);
}

bool CShellExtensionFiles::writePidFile(unsigned pid)
{
    const QString path = pidFilePath();
    if (pid == 0) {
        LOG_INFO << QStringLiteral("Deleting file: %1").arg(path);
        return path.isEmpty() || !QFile::exists(path) || QFile::remove(path);
    }
    QSaveFile file(path);
    bool ok = !path.isEmpty() && file.open(QIODevice::WriteOnly);
    if (ok) {
        CPrivateFile::restrict(file);
        const QByteArray text = QByteArray::number(pid);
        ok = file.write(text) == text.size() && file.commit();
    }
    if (!ok) {
        LOG_ERROR << QStringLiteral("Failed to write pid to file: \"%1\" error %2").arg(path, file.errorString());
        return false;
    }
    LOG_INFO << QStringLiteral("Set pid to %1").arg(pid);
    return true;
}

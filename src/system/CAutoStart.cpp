/*
 * Finds, creates and deletes the entry that starts this executable at logon. isActive() is the
 * base of the other two operations: it scans the autostart folder, compares each entry's program
 * with the canonical path of the running executable and hands back the name of the first match. It
 * is more than a query, since it also deletes further matches. add() and remove() call it first
 * and return at once when there is nothing to do.
 */
#include "CAutoStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "system/CDesktopEntry.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "CShellGlobalWindows.h"
#include "CUtil.h"
#include "fs/CFile.h"
#include "system/CShellLinkWindows.h"

namespace {
const QLatin1String kAutoStartSuffix(".desktop");
const QLatin1String kAutoStartLinkSuffix(".lnk");
// The hicolor theme's name of the program's icon.
const QLatin1String kAutoStartIcon("quillmere");
} // namespace

QString CAutoStart::defaultName()
{
    return QCoreApplication::translate("CAutoStart", "Launch Quillmere");
}

CPath CAutoStart::folder()
{
    return CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_STARTUP);
}

QString CAutoStart::canonicalExecutable()
{
    // Symbolic links are resolved here and in isOurEntry(), so an entry that names the program
    // through a link still matches.
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

CPath CAutoStart::entryPath(const QString& name)
{
    return CPath(folder()).append(name + kAutoStartSuffix);
}

// Only an entry whose program is exactly this executable counts: another
// program's entry that merely mentions our file name is never touched.
bool CAutoStart::isOurEntry(const CPath& entry, const QString& executable)
{
    // A hidden entry counts as deleted, so it neither makes autostart active nor gets removed as a
    // duplicate.
    CDesktopEntry desktopEntry;
    if (!desktopEntry.read(entry) || desktopEntry.isHidden())
        return false;
    const QString program = desktopEntry.execProgram();
    if (program.isEmpty())
        return false;
    const QString canonical = QFileInfo(program).canonicalFilePath();
    // The canonical path is empty when the program does not exist; the path as written is compared
    // then.
    return (canonical.isEmpty() ? program : canonical) == executable;
}

bool CAutoStart::isActive(QString& name)
{
    const QString executable = canonicalExecutable();
    if (executable.isEmpty()) {
        LOG_CRITICAL << "unable to get applicationFilePath";
        return true;
    }
    const QDir dir(folder().toString());
    // Sorting by name decides which of several matching entries is kept: the first one.
    const QFileInfoList entries = dir.entryInfoList(
        QStringList(QStringLiteral("*") + kAutoStartSuffix), QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    bool found = false;
    for (const QFileInfo& info : entries) {
        const CPath entry(info.absoluteFilePath());
        if (!isOurEntry(entry, executable))
            continue;
        if (!found) {
            found = true;
            // The caller's name is replaced, for example by "foo" for "foo.desktop".
            name = CUtil::chopSuffix(info.fileName(), kAutoStartSuffix);
            continue;
        }
        // A second entry would start the program twice.
        if (!CFile::remove(entry))
            LOG_WARNING << "could not delete duplicate autostart entry" << entry;
    }
    return found;
}

bool CAutoStart::add(QString& name)
{
    if (isActive(name))
        return true;
    const QString executable = canonicalExecutable();
    if (executable.isEmpty()) {
        LOG_CRITICAL << "unable to get applicationFilePath";
        return true;
    }
    // Not an error: a portable installation reports success without an entry being written.
    if (settings()->isPortableInstallation())
        return true;
    // The name becomes part of a path, so a slash would lead out of the autostart folder.
    if (name.isEmpty() || CPath::isInvalidFileName(name, true) || name.contains(QLatin1Char('/'))) {
        LOG_CRITICAL << "invalid autostart name" << name;
        return false;
    }
    CShellLinkWindows link;
    link.setArguments(QStringLiteral("autostart"));
    link.setWorkingDirectory(CSettings::getExecutablePath());
    link.setIconPath(CPath(kAutoStartIcon));
    link.setTarget(CPath(executable));
    // A failed write is logged by the writer; the next isActive() tells.
    link.createShortCut(CPath(folder()).append(name + kAutoStartLinkSuffix));
    return true;
}

bool CAutoStart::remove(QString& name)
{
    if (!isActive(name))
        return true;
    // When the scan found an entry, name now holds that entry's name, not the one the caller
    // passed.
    const CPath entry = entryPath(name);
    if (!CFile::remove(entry)) {
        LOG_CRITICAL << "could not delete" << entry;
        return false;
    }
    return true;
}

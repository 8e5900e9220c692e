/*
 * Gives a folder its own icon by writing a ".directory" file into it and adjusting the folder's
 * attributes, and undoes both again. Setting and resetting follow the same order: check the
 * folder, note its times, change the file, change the attributes, refresh, and put the times back
 * last. Failures in the file or attribute steps are logged and make the result false, yet the
 * refresh and the restoring of the times still run. The hook at the end makes both operations
 * available through IFolderDecorationHook.
 */
#include "CFolderDecorationWin.h"

#include "core/IFolderDecorationHook.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include "CGlobal.h"
#include "CSettings.h"
#include "fs/CFSInfo.h"
#include "fs/CFile.h"

namespace {

// The folder's times before a change, put back after it.
struct CFolderDecorationTimes
{
    QDateTime lastModified;
    QDateTime lastRead;
};

CFolderDecorationTimes folderDecorationTimesOf(const CPath& folder)
{
    QFileInfo info(folder.toString());
    // Without caching, the times are read from the file system when asked for.
    info.setCaching(false);
    return {info.lastModified(), info.lastRead()};
}

void folderDecorationRestoreTimes(const CPath& folder, const CFolderDecorationTimes& times)
{
    // The creation time is kept by the volume (or in the entry's attributes)
    // and is not touched by writing into the folder.
    CFile entry(folder);
    // The empty first argument stands for the creation time. A failure here is only logged and
    // does not change the result of the decoration.
    if (!entry.setTimeStamps(QDateTime(), times.lastModified, times.lastRead)) {
        LOG_WARNING << "failed to reset timestamps after decoration" << folder;
    }
}

} // namespace

CFolderDecorationWin::~CFolderDecorationWin() = default;

QString CFolderDecorationWin::decorationFileName()
{
    return QStringLiteral(".directory");
}

CPath CFolderDecorationWin::iconPathForType(int type)
{
    switch (type) {
    case SpaceFolder: return settings()->getVistaFolderIcon();
    case ReadOnlySpaceFolder: return settings()->getVistaReadOnlyFolderIcon();
    case SpacesFolder: return settings()->getDefaultSpacesFolderIcon();
    // An unknown type gives an empty path, which setDecoration() refuses before it touches the
    // folder.
    default: return CPath();
    }
}

bool CFolderDecorationWin::setDecoration(const CPath& folderPath, int type)
{
    if (folderPath.isEmpty()) {
        KX_ASSERT(!folderPath.isEmpty());
        return false;
    }
    if (!QFileInfo(folderPath.toString()).isDir()) {
        LOG_CRITICAL << "path does not exist, nothing to decorate ..." << folderPath;
        return false;
    }
    const CPath iconPath = iconPathForType(type);
    if (iconPath.isEmpty()) {
        KX_ASSERT(!iconPath.isEmpty());
        return false;
    }
    if (!CFile(iconPath).exists()) {
        KX_ASSERT(CFile(iconPath).exists());
        return false;
    }
    // Must come before the old file is removed, since deleting or adding an entry changes the
    // folder's modification time.
    const CFolderDecorationTimes times = folderDecorationTimesOf(folderPath);
    const CPath decorationFile = CPath(folderPath).append(decorationFileName());
    if (CFile::exists(decorationFile))
        CFile::remove(decorationFile);

    bool result = true;
    QSaveFile file(decorationFile.toString());
    const QByteArray content = "[Desktop Entry]\nIcon=" + iconPath.toString().toUtf8() + "\n";
    // The steps are chained so that a short write never reaches commit(); QSaveFile puts the file
    // under its final name only there.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit()) {
        CFile folder(folderPath);
        bool supported = true;
        const CFSInfo::Attributes attributes = folder.getAttributes(&supported);
        // Read-only ends up set and system cleared, with the other attributes kept. A folder that
        // is read-only and not system already fits and is not written. Where attributes are
        // unsupported, the step is skipped without counting as a failure.
        if (supported && (!attributes.testFlag(CFSInfo::ReadOnly) || attributes.testFlag(CFSInfo::System))) {
            const CFSInfo::Attributes wanted = (attributes | CFSInfo::ReadOnly) & ~CFSInfo::Attributes(CFSInfo::System);
            if (!folder.setAttributes(wanted)) {
                LOG_CRITICAL << "Error setting system attribute for" << folderPath;
                result = false;
            }
        }
    } else {
        LOG_CRITICAL << "Error setting folder icon for" << folderPath << file.errorString();
        result = false;
    }
    refreshFolderIcon(folderPath);
    // Has to stay behind the last change to the folder, or the times would move again.
    folderDecorationRestoreTimes(folderPath, times);
    return result;
}

bool CFolderDecorationWin::resetDecoration(const CPath& folderPath)
{
    if (folderPath.isEmpty()) {
        KX_ASSERT(!folderPath.isEmpty());
        return false;
    }
    // A folder that does not exist has no decoration left, so this is a success, unlike in
    // setDecoration().
    if (!QFileInfo(folderPath.toString()).isDir())
        return true;
    const CFolderDecorationTimes times = folderDecorationTimesOf(folderPath);
    const CPath decorationFile = CPath(folderPath).append(decorationFileName());
    bool result = true;
    bool removed = true;
    if (CFile::exists(decorationFile)) {
        CFile file(decorationFile);
        // Attributes are cleared first so that they do not stand in the way of deletion. If that
        // fails, deletion is still tried and alone decides the result.
        if (!file.setAttributes(CFSInfo::Attributes())) {
            LOG_CRITICAL << "failed to reset attributes" << decorationFile;
        }
        if (!file.remove()) {
            LOG_CRITICAL << "failed to delete" << decorationFile;
            result = false;
            removed = false;
        }
    }
    // While the decoration file is still there, the folder keeps the attributes that go with it.
    if (removed) {
        CFile folder(folderPath);
        bool supported = true;
        const CFSInfo::Attributes attributes = folder.getAttributes(&supported);
        const CFSInfo::Attributes wanted = attributes & ~CFSInfo::Attributes(CFSInfo::ReadOnly | CFSInfo::System);
        // Nothing is written when neither attribute was set.
        if (supported && wanted != attributes && !folder.setAttributes(wanted)) {
            LOG_CRITICAL << "Error removing system attribute for" << folderPath;
            result = false;
        }
    }
    refreshFolderIcon(folderPath);
    folderDecorationRestoreTimes(folderPath, times);
    return result;
}

bool CFolderDecorationWin::refreshFolderIcon(const CPath& folderPath)
{
    if (folderPath.isEmpty()) {
        KX_ASSERT(!folderPath.isEmpty());
        return false;
    }
    // File managers notice the ".directory" file themselves; there is no
    // shell icon cache to invalidate.
    return true;
}

namespace {
class CFolderDecorationHook final : public IFolderDecorationHook
{
public:
    // The kind is passed on unchanged as the type, so its values must agree with those
    // iconPathForType() knows.
    bool decorate(const CPath& folder, int kind) override { return CFolderDecorationWin().setDecoration(folder, kind); }
    bool resetDecoration(const CPath& folder) override { return CFolderDecorationWin().resetDecoration(folder); }
};
} // namespace

void CFolderDecorationWin::registerHook()
{
    // Created on the first call and never deleted, so the registered pointer stays valid until the
    // program ends; further calls register the same object.
    static CFolderDecorationHook* const s_Hook = new CFolderDecorationHook();
    IFolderDecorationHook::setHook(s_Hook);
}

// Moving an entry, dropping and restoring local copies, and reading one
// version: commands that answer at once.
#include "CJsonApi.h"

#include "CGlobal.h"
#include "core/CGuiItemCache.h"
#include "core/CSpaceActionValidator.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "sync/CGenerateEvent.h"
#include "sync/COfflineArchiveManager.h"

// Carries out moves, local-copy changes and version lookups, each answered within the call.
// moveFile finds the source through the request's path and the target folder through newFilePath,
// both in CGuiItemCache, and then commits a move event. The two local-copy commands are one method
// called with opposite flags, which gets its file from withFileID. Rights are checked after the
// entry is found and before anything is changed.
QVariant CJsonApi::moveFile()
{
    return withRequestSpacePath(false, [this](const CSpacePathKey& key) -> QVariant {
        const QList<CDBFile> sources = CGuiItemCache::instance()->getFilesByPathName(key);
        if (sources.isEmpty())
            return makeError(Error_Invalid_Parameter, QStringLiteral("no such file"));
        if (sources.size() > 1)
            return makeError(Error_Unknown_Error, QStringLiteral("name conflict"));
        const QString newText = stringParamOr(QStringLiteral("newFilePath"));
        // The new place names a folder of the same Space: no climbing, no
        // control characters, no second root.
        if (!isAcceptablePathText(newText))
            return makeError(Error_Invalid_File_Key, QStringLiteral("no such target path"));
        CPath newPath;
        newPath.setPath(newText);
        const QString newName = newPath.nameKey();
        const CPath targetFolder = newPath.parent();
        if (newText.isEmpty() || targetFolder.isEmpty() || newPath.hasDriveLetter() || newPath.isUNC())
            return makeError(Error_Invalid_File_Key, QStringLiteral("no such target path"));
        // The key reuses the source's Space ID and trash flag, so the target is searched for in
        // the same Space and on the same side of the trash. What must exist is the folder: for
        // /docs/new.txt that is /docs, while the last part goes on as the new name.
        const QList<CDBFile> targets = CGuiItemCache::instance()->getFilesByPathName(
            CSpacePathKey(key.getSpaceID(), targetFolder, key.isTrashed()));
        if (targets.isEmpty())
            return makeError(Error_Invalid_File_Key, QStringLiteral("no such target path"));
        if (!CSpaceActionValidator(key.getSpaceID()).canChangeFiles())
            return insufficientRights();
        CGenerateEvent generator;
        generator.move(sources.first().getID(), targets.first().getID(), newName, CGenerateEvent::eMove);
        // An empty commit result counts as a move that was not stored, and the command answers
        // false.
        return makeResult(!generator.commit().isEmpty());
    });
}

QVariant CJsonApi::setLocalCopy(bool on)
{
    const uint id = uintParam(QStringLiteral("id")).value_or(0);
    const bool recursive = boolParam(QStringLiteral("recursive")).value_or(false);
    return withFileID(id, [this, on, recursive](const CDBFile& file) -> QVariant {
        if (!CSpaceActionValidator(file.getSpaceID()).canChangeLocalCopies())
            return insufficientRights();
        return makeResult(COfflineArchiveManager::instance()->setOfflineFileAccess(file.getID(), on, recursive));
    });
}

QVariant CJsonApi::removeLocallyFile()
{
    return setLocalCopy(false);
}

QVariant CJsonApi::restoreLocallyFile()
{
    return setLocalCopy(true);
}

QVariant CJsonApi::getVersion()
{
    const uint id = uintParam(QStringLiteral("id")).value_or(0);
    const CDBVersion version = CGuiItemCache::instance()->getVersionByID(id, true);
    // The cache returns a version object for an unknown ID as well, so its validity has to be
    // tested before its fields are read. A missing id parameter is looked up as 0.
    if (!version.isValid(true))
        return makeError(Error_Missing_Parameter, QStringLiteral("unknwon id=%1").arg(id));
    QVariantMap map;
    map.insert(QStringLiteral("fileId"), version.getFileID());
    map.insert(QStringLiteral("id"), version.getID());
    map.insert(QStringLiteral("size"), version.getSize());
    map.insert(QStringLiteral("spaceId"), version.getSpaceID());
    return map;
}

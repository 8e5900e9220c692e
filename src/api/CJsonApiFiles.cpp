// The commands that read a Space's entries, and the checks of the Space path
// that they share with the commands that change entries.
#include "CJsonApi.h"

#include <QPointer>
#include <QSet>

#include "api/CApiVersionPrefetch.h"
#include "core/CGuiItemCache.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace {
// Keeps the order of the files and gives one list item for each; the caller's function decides
// what an item looks like.
QVariantList filesToList(const QList<CDBFile>& files, const std::function<QVariant(const CDBFile&)>& item)
{
    QVariantList list;
    list.reserve(files.size());
    for (const CDBFile& file : files)
        list.append(item(file));
    return list;
}

// The existence of the manager is tested first, so that without one the answer is false and the
// manager is not asked for its Spaces.
bool spaceIsHeld(quint32 spaceID)
{
    return spaceManagerExists() && spaceManager()->getSpaceIDs().contains(spaceID);
}
} // namespace

// The function sees only keys with a Space ID, a path and a Space held on this device. A malformed
// key is reported before an unknown Space.
QVariant CJsonApi::withSpacePath(const CSpacePathKey& key, const KeyFunction& function)
{
    if (key.getSpaceID() == 0 || key.getPath().isEmpty())
        return makeError(Error_Invalid_File_Key, QString());
    if (!spaceIsHeld(key.getSpaceID()))
        return makeError(Error_Unknown_Space, QString());
    return function(key);
}

// Makes the tests of withSpacePath for commands that run in steps, so a change to the rules
// belongs in both. The empty value on success only lets the chain go on; the callers here ignore
// it.
Cont<void, QVariant> CJsonApi::checkSpacePath(const CSpacePathKey& key)
{
    if (key.getSpaceID() == 0 || key.getPath().isEmpty())
        return fail(Error_Invalid_File_Key, QString());
    if (!spaceIsHeld(key.getSpaceID()))
        return fail(Error_Unknown_Space, QString());
    return JsonHandler::pure(QVariant());
}

QVariant CJsonApi::withRequestSpacePath(bool nativePath, const KeyFunction& function)
{
    return withSpacePath(spacePathKeyParam(nativePath).value_or(CSpacePathKey()), function);
}

Cont<void, CSpacePathKey> CJsonApi::spacePathStep(const CSpacePathKey& key)
{
    // The key is captured by value because the step may run after the caller's key is gone.
    return checkSpacePath(key).then([key] { return Cont<void, CSpacePathKey>::pure(key); });
}

Cont<void, CDBFile> CJsonApi::fileAtPathStep(const CSpacePathKey& key)
{
    const QPointer<CJsonApi> self(this);
    return checkSpacePath(key).then([self, key] {
        // The look-up is part of the step and happens when it runs, so an entry created earlier in
        // the same chain can be found.
        const CDBFile file = CGuiItemCache::instance()->getFileByPathName(key);
        if (file.isValid(true))
            return Cont<void, CDBFile>::pure(file);
        // The object is needed only to report the error; without it the chain simply ends.
        if (self) {
            self->fail(Error_Invalid_File_Key,
                       QStringLiteral("unknwon key=%1 %2").arg(key.getSpaceID()).arg(key.getPath().toString()));
        }
        return Cont<void, CDBFile>::terminal();
    });
}

// The function is captured by reference, which is enough because withSpacePath calls it before
// returning.
QVariant CJsonApi::withFileAtPath(const CSpacePathKey& key, const std::function<QVariant(const CDBFile&)>& function)
{
    return withSpacePath(key, [this, &function](const CSpacePathKey& checked) -> QVariant {
        const CDBFile file = CGuiItemCache::instance()->getFileByPathName(checked);
        if (!file.isValid(true)) {
            return makeError(Error_Invalid_File_Key, QStringLiteral("unknwon key=%1 %2")
                                                         .arg(checked.getSpaceID())
                                                         .arg(checked.getPath().toString()));
        }
        return function(file);
    });
}

// ---- Commands

QVariant CJsonApi::getFile()
{
    const uint id = uintParam(QStringLiteral("id")).value_or(0);
    const CDBFile file = CGuiItemCache::instance()->getFileByID(id, true);
    if (!file.isValid(true))
        return makeError(Error_Missing_Parameter, QStringLiteral("unknwon id=%1").arg(id));
    return fileToJson(file);
}

QVariant CJsonApi::getFiles()
{
    return withRequestSpacePath(false, [this](const CSpacePathKey& key) {
        const QList<CDBFile> files = CGuiItemCache::instance()->getFilesByPathName(key);
        // Not used by name again, but it has to stay a named variable: a temporary would be
        // destroyed before fileToJson runs for the files.
        const CApiVersionPrefetch versions(files);
        return filesToList(files, [this](const CDBFile& file) { return QVariant(fileToJson(file)); });
    });
}

QVariant CJsonApi::getFullFolderContent()
{
    // Differs from getFiles only in the look-up: the entries in the folder are listed, not those
    // at the path itself.
    return withRequestSpacePath(false, [this](const CSpacePathKey& key) {
        const QList<CDBFile> files = CGuiItemCache::instance()->getFilesInFolder(key);
        const CApiVersionPrefetch versions(files);
        return filesToList(files, [this](const CDBFile& file) { return QVariant(fileToJson(file)); });
    });
}

QVariant CJsonApi::getFolderContent()
{
    return withRequestSpacePath(false, [](const CSpacePathKey& key) {
        // Builds its items with a static function and without the version prefetch that the fuller
        // listings set up.
        return filesToList(CGuiItemCache::instance()->getFilesInFolder(key), &CJsonApi::fileIdListItem);
    });
}

namespace {

// The names of the folders directly inside the key's folder that hold, at
// any depth, a file whose version waits for its upload: one query of the
// folder's subtree for the whole listing.
QSet<QString> foldersWithPendingUploads(const CSpacePathKey& key)
{
    // The visible entries outside the trash.
    constexpr int kVisibleFlags = 8;
    const QString folder = key.getPath().toString(false, false);
    // The closing slash keeps neighbours apart: "/docs" becomes "/docs/", which "/docs2/a.txt"
    // does not start with. A folder text that already ends in a slash is left as it is.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QSet<QString> names;
    for (const CDBFile& file : CGuiItemCache::instance()->getFolderItemsNotUploaded(
             key, QString(), CDBFileFlag::getSqlValues(kVisibleFlags))) {
        const QString path = file.getPath();
        if (!path.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Takes the first name below the folder: with the prefix "/docs/", "/docs/sub/deep/a.txt"
        // gives "sub". A file directly in the folder gives its own name, which does no harm, since
        // the caller looks up names of folders only.
        const QString below = path.mid(prefix.size()).section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
        if (!below.isEmpty())
            names.insert(below);
    }
    return names;
}

} // namespace

QVariant CJsonApi::getFolderContentState()
{
    return withRequestSpacePath(true, [this](const CSpacePathKey& key) {
        const QList<CDBFile> files = CGuiItemCache::instance()->getFilesInFolder(key);
        const CApiVersionPrefetch versions(files);
        // A folder is in step once nothing below it waits for its upload, so
        // that the file manager shows a folder as it is before it is opened.
        const QSet<QString> busy = foldersWithPendingUploads(key);
        return filesToList(files, [this, &busy](const CDBFile& file) {
            QVariant item = fileStateListItem(file);
            QVariantMap map = item.toMap();
            // The state is only ever lowered: a folder with pending uploads is set to not synced,
            // while every other item stays as fileStateListItem made it.
            if (map.value(QStringLiteral("isDir")).toBool() && busy.contains(file.getName())) {
                map.insert(QStringLiteral("synced"), false);
                // The map is a copy of the item, so the change counts only once it is assigned
                // back.
                item = map;
            }
            return item;
        });
    });
}

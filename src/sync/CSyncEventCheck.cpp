/*
 * Checks the path, name and count attributes of an event and refuses at the first one that breaks
 * its rule, with a reason text for a caller that wants it. The order matters: the delete count is
 * measured against a path whose shape the loop before it has already settled.
 */
#include "CEntryName.h"
#include "sync/CSyncEventCheck.h"

#include <QStringList>

#include "events/CEvent.h"

namespace {
using Key = CEvent::Key;

bool refuse(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// The types whose handlers place an entry by its own name.
bool needsOwnName(quint32 type)
{
    return type == CEvent::ET_NewFileVersion || type == CEvent::ET_CreateFileVersion
        || type == CEvent::ET_CreateDirectory || type == CEvent::ET_MoveDirectory
        || type == CEvent::ET_DeleteDirectory;
}
} // namespace

bool CSyncEventCheck::isValidName(const QString& name)
{
    return CEntryName::isValid(name);
}

bool CSyncEventCheck::isFolderKey(const QString& path)
{
    if (path == QLatin1String("/"))
        return true;
    // The shortest key besides the root has three characters, as in "/a/"; the test also turns
    // away "//".
    if (path.size() < 3 || !path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1Char('/')))
        return false;
    // "/a/b/" is cut to "a/b" and gives two parts. In "/a//b/" the middle part is empty, which is
    // not a valid name, so the key is refused.
    const QStringList parts = path.mid(1, path.size() - 2).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!isValidName(part))
            return false;
    }
    return true;
}

bool CSyncEventCheck::check(const CEvent& event, QString* reason)
{
    // Paths: absent or empty (a new path that keeps the old one) or a folder key.
    for (const Key key : {Key::AK_FilePath, Key::AK_FileNewPath, Key::AK_FileDeletePath}) {
        if (!event.hasValue(key))
            continue;
        const QString path = event.getString(key);
        // An empty value passes for the new path and the delete path only; AK_FilePath, when
        // present, must be a full key.
        if (key != Key::AK_FilePath && path.isEmpty())
            continue;
        if (!isFolderKey(path))
            return refuse(reason, QStringLiteral("invalid path attribute %1: \"%2\"").arg(int(key)).arg(path));
    }
    // For the types in needsOwnName() the name is checked even when the event carries none.
    if (event.hasValue(Key::AK_FileName) || needsOwnName(event.getEventType())) {
        const QString name = event.getString(Key::AK_FileName);
        if (!isValidName(name))
            return refuse(reason, QStringLiteral("invalid name \"%1\"").arg(name));
    }
    if (event.hasValue(Key::AK_FileNewName)) {
        const QString name = event.getString(Key::AK_FileNewName);
        if (!name.isEmpty() && !isValidName(name))
            return refuse(reason, QStringLiteral("invalid new name \"%1\"").arg(name));
    }
    if (event.hasValue(Key::AK_FileDeletePathCount)) {
        // Counted in 64 bits: a negative count sent as a large word stays large.
        const qint64 count = event.getValue(Key::AK_FileDeletePathCount).toLongLong();
        const QString path = event.getString(Key::AK_FileDeletePath);
        // A key has one slash more than it has components: "/a/b/" has three slashes and allows a
        // count from 0 to 2. The root and an empty path allow only 0.
        const qint64 components = path.size() > 1 ? qint64(path.count(QLatin1Char('/'))) - 1 : 0;
        if (count < 0 || count > components)
            return refuse(reason, QStringLiteral("delete count %1 outside the %2 levels of \"%3\"")
                                    .arg(count)
                                    .arg(components)
                                    .arg(path));
    }
    return true;
}

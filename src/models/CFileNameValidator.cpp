/*
 * Offers the core's name checks through Qt's validator interface and adapts them for renaming.
 * validate translates the core's result into a QValidator state, while the detailed code stays in
 * the object for callers to read. For a rename, existsOnDisk and existsInDatabase look for an
 * entry that has the new name and then decide whether it counts as a conflict. They set
 * m_ResultCode only when they report one.
 */
#include "models/CFileNameValidator.h"

#include <QDirIterator>
#include <QFileInfo>

#include "CGlobal.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace {
// A folder listed for a name match is read no further than this.
constexpr int kRenameValidatorMaxEntries = 200000;

bool renameValidatorSameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

CFileNameValidator::CFileNameValidator(bool directory, uint checkFlags, QObject* parent)
    : QValidator(parent)
    , CFileNameValidatorCore(directory, checkFlags)
{ }

QValidator::State CFileNameValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos)
    // The core keeps the last result code, which callers read afterwards.
    auto* self = const_cast<CFileNameValidator*>(this);
    // The class name is needed, since this class's own validate hides the core's.
    switch (self->CFileNameValidatorCore::validate(input, 0)) {
    case 0: return Acceptable;
    case 1: return Intermediate;
    case 2: return Invalid;
    default: KX_ASSERT(false); return Acceptable;
    }
}

CFileRenameValidator::CFileRenameValidator(bool directory, uint checkFlags, const QString& currentName, QObject* parent)
    : CFileNameValidator(directory, checkFlags, parent)
{
    // Set in the body because the member belongs to a base class and cannot be in the initializer
    // list.
    m_CurrentName = currentName;
}

// The entry with the name in the folder: with exactly that name, else (when
// letter case does not count) one that differs only in case and is not the
// item itself.
bool CFileRenameValidator::findOnDisk(
    const QString& name, bool caseSensitive, QString* existing, bool* isDirectory) const
{
    const QFileInfo exact(pathOf(name).toString());
    // exists() follows links and is false for a broken one, so isSymLink() is asked too: a dead
    // link still occupies the name. A link to a folder counts as a file.
    if (exact.exists() || exact.isSymLink()) {
        *existing = name;
        *isDirectory = exact.isDir() && !exact.isSymLink();
        return true;
    }
    if (caseSensitive || !QFileInfo(m_Folder.toString()).isDir())
        return false;
    // Hidden and system entries occupy names as well, so they are listed too.
    QDirIterator entries(m_Folder.toString(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (int seen = 0; entries.hasNext() && seen < kRenameValidatorMaxEntries; ++seen) {
        entries.next();
        const QString found = entries.fileName();
        // Skipping the item's own entry lets the search go on to another one: renaming "a.txt" to
        // "A.TXT" can still meet a separate "A.txt".
        if (found != m_CurrentName && renameValidatorSameName(found, name)) {
            *existing = found;
            *isDirectory = entries.fileInfo().isDir() && !entries.fileInfo().isSymLink();
            return true;
        }
    }
    return false;
}

bool CFileRenameValidator::existsOnDisk(const QString& name, bool caseSensitive)
{
    // For a trashed item the disk is not consulted.
    if (m_Trashed)
        return false;
    QString existing;
    bool isDirectory = false;
    if (!findOnDisk(name, caseSensitive, &existing, &isDirectory))
        return false;
    // The item itself, or the same name again.
    if (existing == m_CurrentName || name == m_CurrentName)
        return false;
    // A folder may take the name of a folder on disk; a file there is still a conflict.
    if (m_Directory && isDirectory)
        return false;
    m_ResultCode = isDirectory ? eDirectoryOnDisk : eFileOnDisk;
    return true;
}

bool CFileRenameValidator::existsInDatabase(const QString& name, bool caseSensitive)
{
    const QList<CDBFile> entries = findDatabaseEntries(name, caseSensitive);
    if (entries.isEmpty())
        return false;
    // A single match that equals both the new and the current name, letter case aside, is taken as
    // the item itself: "Plan" to "plan" passes when "Plan" is the only entry.
    if (entries.size() == 1 && renameValidatorSameName(entries.first().getName(), name)
        && renameValidatorSameName(m_CurrentName, name))
        return false;
    if (m_Directory) {
        for (const CDBFile& entry : entries)
            if ((entry.getFlags() & CDBFileFlag::Directory) && entry.getName() == name
                && renameValidatorSameName(m_CurrentName, name))
                return false;
    }
    // With several matches the first one decides which code is reported.
    m_ResultCode = (entries.first().getFlags() & CDBFileFlag::Directory) ? eDirectoryInDatabase : eFileInDatabase;
    return true;
}

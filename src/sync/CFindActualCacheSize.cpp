/*
 * Walks the archive folder recursively and adds the file sizes to an atomic counter, handing the
 * running total to the archive manager after each counted file. When the manager answers true,
 * listeners are told that measuring is in progress; performTask closes with a false in any case,
 * also after an early stop.
 */
#include "sync/CFindActualCacheSize.h"

#include <QDirIterator>
#include <QRegularExpression>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "sync/CArchiveManager.h"

CFindActualCacheSize::CFindActualCacheSize(CArchiveManager* manager)
    : CTask(kTypeCode, QStringLiteral("CFindActualCacheSize"), QStringLiteral("Measuring the version cache"))
    , m_Manager(manager)
{
    // Queued, so the switchboard's slot runs in its own thread and not in the measuring one.
    const bool connect_result = connect(this, &CFindActualCacheSize::doJunkInCacheChanged, CSwitchBoard::instance(),
                                        &CSwitchBoard::doJunkInCacheChanged, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CFindActualCacheSize::~CFindActualCacheSize() = default;

bool CFindActualCacheSize::keepGoing()
{
    return checkRunnable(false, true, true);
}

void CFindActualCacheSize::performTask()
{
    m_MeasuredSize.store(0);
    if (keepGoing() && m_Manager->measuringAllowed())
        measureDir(m_Manager->getArchivePath());
    emit doJunkInCacheChanged(false);
}

void CFindActualCacheSize::measureDir(const CPath& dir)
{
    static const QRegularExpression journal(QStringLiteral("/versionCache/[A-Z0-9]{32}/package-log$"));
    const CPath restored = m_Manager->getRestoredVersionsPath(false);
    const CPath toDelete = m_Manager->getToDeletePath(false);
    QDirIterator it(dir.toString(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // Tested for each entry. A return here ends one level only; the folders above stop at
        // their own next test.
        if (!keepGoing() || !m_Manager->measuringAllowed())
            return;
        const QFileInfo info = it.fileInfo();
        // Tested before isDir, which follows links: a link to a folder would otherwise be walked,
        // possibly out of the cache or in a circle.
        if (info.isSymLink())
            continue;
        const CPath path(info.filePath());
        if (info.isDir()) {
            // Restored versions are the user's; what waits to be deleted is
            // junk already known.
            if (path != restored && path != toDelete)
                measureDir(path);
            continue;
        }
        if (journal.match(path.toString()).hasMatch())
            continue;
        m_MeasuredSize += info.size();
        if (m_Manager->setActualCacheSize(m_MeasuredSize.load()))
            emit doJunkInCacheChanged(true);
    }
}

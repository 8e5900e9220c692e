/*
 * Collects files staged outside the Space folder so that one pass syncs the data of the whole
 * group before the caller places any of them. add() starts writeback early; syncAndTake() waits
 * for the data, passes on the entries that reached the disk and deletes the other files. The
 * destructor deletes what the group still holds.
 */
#include "sync/CStagedRestores.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include <QFile>

#include "CGlobal.h"
#include "fs/CFSDescriptor.h"

namespace {

std::atomic<CStagedRestores::StepHook> s_StepHook {nullptr};

int openStaged(const CPath& staged)
{
    return ::open(QFile::encodeName(staged.toString()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

void CStagedRestores::setStepHook(StepHook hook)
{
    s_StepHook.store(hook);
}

void CStagedRestores::reachStep(int step)
{
    // One load serves both the test and the call, so a hook cleared by another thread in between
    // cannot become a null call.
    if (StepHook hook = s_StepHook.load())
        hook(step);
}

CStagedRestores::~CStagedRestores()
{
    for (const Entry& entry : m_Entries)
        QFile::remove(entry.staged.toString());
}

void CStagedRestores::add(Entry entry)
{
    // Only a hint to the kernel: the sync before the rename is what counts.
    const CFSDescriptor fd(openStaged(entry.staged));
    if (fd.get() >= 0)
        ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    // A negative size counts as zero, so it cannot lower the total that isFull() compares with
    // kMaxBytes.
    m_Bytes += qMax<qint64>(entry.version.getSize(), 0);
    m_Entries.push_back(std::move(entry));
    reachStep(eStaged);
}

bool CStagedRestores::holdsPlaceLike(const CPath& place) const
{
    const QString wanted = place.toString();
    for (const Entry& entry : m_Entries) {
        if (entry.target.toString().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::vector<CStagedRestores::Entry> CStagedRestores::syncAndTake(bool* allSynced)
{
    std::vector<Entry> synced;
    *allSynced = true;
    for (Entry& entry : m_Entries) {
        const CFSDescriptor fd(openStaged(entry.staged));
        if (fd.get() >= 0 && ::fdatasync(fd.get()) == 0) {
            synced.push_back(std::move(entry));
            continue;
        }
        LOG_WARNING << "CStagedRestores" << "staged file not synced, not restored" << entry.staged.toString()
                    << qt_error_string(errno);
        QFile::remove(entry.staged.toString());
        *allSynced = false;
    }
    // Clearing the list ends the group's hold on the files, so the destructor does not remove
    // those that now belong to the caller.
    m_Entries.clear();
    m_Bytes = 0;
    reachStep(eDataSynced);
    return synced;
}

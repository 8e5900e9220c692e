#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>

#include "CPath.h"
#include "fs/IVolumeSpaceProvider.h"

// Looks after the data directory (the folder of "data-path"): the volume it
// lies on, the state "data volume full" that holds back every Space, the
// judging of a folder proposed as the new data directory and the move to it.
//
// The move copies the data entries to the new folder, switches the three
// path settings in one write of the settings file and only then removes the
// old copy; until that write the old data directory is the live one, so a
// move that stops half-way leaves it intact and is tried again at the next
// start. On one file system the entries are renamed instead of copied: a
// record in the old data directory, synced before the first rename, names
// the target and the entries, so that the entries return before the old
// directory is used again whenever the switch was not written. One per
// process.
class CAppDataManager : public QObject
{
    Q_OBJECT

public:
    enum EValidateResult {
        eAcceptable = 0,
        eNoChange = 1,
        eWaitingForCleanup = 2,
        eNested = 3,
        eNotEmpty = 4,
        eHoldsDataDirectory = 5,
        eRefusedByPathChecks = 6,
        eNotEnoughSpace = 7
    };
    static constexpr qint64 kValidateMargin = 314572800; // 300 MiB

    CAppDataManager();
    ~CAppDataManager() override;

    CVolumeSpace getDataVolumeInfo() const;
    // While set, every Space carries the "Data Volume Full" error flag.
    void setDataVolumeFull();
    void clearDataVolumeFull();
    bool isDataVolumeFull() const { return (m_State.load() & 0x1) != 0; }

    int validateNewDataPath(const CPath& newPath, bool allowNonEmpty);
    // Moves the data directory to "new-data-path"; empty on success or when
    // nothing is pending, else a message for the user.
    QString moveDataDirectoryToNewDataDirectory();
    // Removes the data entries from "cleanup-data-path"; a failure is logged
    // and the setting kept for the next start.
    QString cleanup();
    // Brings back the entries of a renaming move that ended before its switch
    // (a crash, a kill): the data directory is whole again. Runs before the
    // data directory is used at start, and before every move. False, logged,
    // when an entry could not return; the record is kept for the next try.
    bool recoverInterruptedMove();

    // The hidden file of a renaming move in the live data directory.
    static QString moveRecordName();

    // The names of the data entries (without "/"), the database's first.
    static QStringList dataEntryNames();
    // Whether the '/'-separated texts of two paths begin one with the other,
    // in any letter case.
    static bool pathsRelated(const CPath& a, const CPath& b);
    // The entries of a folder as its listings see them (no hidden ones).
    static QStringList listEntries(const CPath& folder);

signals:
    void appDataErrorsChanged();
    void moveProgress(int current, int max);

public slots:
    void onSubProgress(int current, int maximum);

private:
    void setStep(int step);
    bool isCleanupRefused(const CPath& cleanupPath) const;
    // Renames the present data entries of oldPath into newPath, synced, with
    // the record written first; 1 when done, 0 when they cannot be renamed
    // there (nothing changed, copy instead), -1 on a failure (all returned).
    int renameEntries(const CPath& oldPath, const CPath& newPath, const QStringList& names);
    // Copies the data entries and syncs the new volume; empty when done, else
    // a message for the user.
    QString copyEntries(const CPath& oldPath, const CPath& newPath, const QStringList& names);

    CVolumeSpace m_DataVolume;
    std::atomic<quint32> m_State {0};
    mutable QMutex m_Mutex;
    std::atomic<int> m_Step {0};
    std::atomic<int> m_Count {0};
    // The last value sent: the copier reports every entry, listeners hear
    // each thousandth of the move at most once.
    qint64 m_LastPermille = -1;
    qint64 m_LastValue = -1;
    qint64 m_LastTotal = -1;
};

CAppDataManager* appDataManager();

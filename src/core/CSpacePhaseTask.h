#pragma once

#include <atomic>

#include <QObject>
#include <QSharedPointer>

#include "core/CTask.h"

class CSpace;

// Carries out what a Space's phase asks for (initialising it, removing its
// local data, backing up or deleting its folder, deleting it on the server,
// telling the members) and moves the Space on to its next phase. One task
// for all Spaces; every action may be repeated, and one that does not finish
// leaves the Space in its phase for the next run, which then comes sooner.
class CSpacePhaseTask : public QObject, public CTask
{
    Q_OBJECT

public:
    static constexpr qint64 kRetryIntervalMs = 120000;
    static constexpr qint64 kIdleIntervalMs = 300000;

    CSpacePhaseTask();
    ~CSpacePhaseTask() override;

    void performTask() override;
    // One walk over all Spaces; true when some action did not finish. With
    // checkRunnable the walk stops as soon as the task may no longer run.
    bool runOverSpaces(bool checkRunnableEachSpace);
    static qint64 nextInterval(bool workRemains) { return workRemains ? kRetryIntervalMs : kIdleIntervalMs; }
    // The action of the Space's phase; false when work remains.
    bool runPhase(const QSharedPointer<CSpace>& space);

    bool handlePhase(bool archiveSpace, bool backupFs, bool delInFs, bool reenterSpace, bool delCache,
                     bool delOnServer, bool spaceGone, const QSharedPointer<CSpace>& space);
    // The Space's offline copies, file cache, snapshot folder and (when
    // asked) version cache; false when something resisted.
    static bool removeSpaceCaches(const QSharedPointer<CSpace>& space, bool versionCache);
    bool initializeSpace(int kind, const QSharedPointer<CSpace>& space);
    bool unpurgeSpace(const QSharedPointer<CSpace>& space);
    bool expireTrash(const QSharedPointer<CSpace>& space);
    // Resumable: the server is asked once, then the members are told, then
    // the local user leaves.
    bool deleteSpaceOnServer(const QSharedPointer<CSpace>& space);

signals:
    void doAddressUpdated(uint address_id);
};

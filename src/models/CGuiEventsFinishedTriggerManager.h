#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>

#include "db/CDBFile.h"
#include "models/CGuiEventsFinishedTrigger.h"

class CPath;

// Runs what the list models registered to happen after a GUI event group
// finished (only when it succeeded) or after a purged file came back. Lives on
// the GUI thread; registrations may come from any thread. Nothing is kept
// across runs of the program.
class CGuiEventsFinishedTriggerManager : public QObject
{
    Q_OBJECT

public:
    // What happens when a file is unpurged.
    enum EUnpurgeAction { eOpenWithApplication = 0, eOfferOpenWith = 1 };

    static CGuiEventsFinishedTriggerManager* instance();

    void addTrigger(const QByteArray& eventGroupGlobalID, QSharedPointer<CGuiEventsFinishedTrigger> trigger);
    // Replaces an earlier action for the same file.
    void addUnpurgeAction(const QByteArray& fileGlobalID, int action);

public slots:
    void onGuiEventGroupProcessingFinished(QByteArray eventGroupGlobalID, bool result);
    void onFileUnpurged(const CDBFile& file, const CPath& fileSystemPathAndName);

private:
    CGuiEventsFinishedTriggerManager();

    // Guards both tables; held while the actions run.
    QMutex m_Mutex;
    QHash<QByteArray, QList<QSharedPointer<CGuiEventsFinishedTrigger>>> m_Triggers;
    QHash<QByteArray, int> m_UnpurgeActions;
};

#pragma once

#include <QByteArray>
#include <QObject>

#include "sync/CFSDBOperations.h"

class CSpace;
class CSpaceTask;

// Applies incoming events to one Space, one at a time: the Space folder and
// the database change together and the status of each event is left in
// status(). Made on the stack of one synchronizer run and dropped at its end.
class CSynchronizer : public CFSDBOperations
{
    Q_OBJECT

public:
    CSynchronizer(CSpace* space, CSpaceTask* task);
    ~CSynchronizer() override;

    // Applies event; true for Success and Skip. The event as the handler
    // left it (with local IDs attached) is copied back, except when no
    // handler ran for lack of a Space or an unsupported type.
    bool process(CEvent& event);

    // The task's run check, else the Space's synchronisation gate.
    bool keepGoing() override;

    // The event-group ID of every outgoing event made while the current
    // incoming event is applied; a fresh one per incoming event.
    QByteArray& getEventGroupGlobalID();

    // Whether the offline-availability task must run after this run.
    bool scheduleOfflineTask() const { return m_ScheduleOfflineTask; }

private:
    // Handlers, one per supported event type.
    bool processCreateFileVersion();
    bool processMoveFile();
    bool processDeleteFileVersion();
    bool processSetCurrentFileVersion();
    bool processSetFileData();
    bool processCreateDirectory();
    bool processMoveDirectory();
    bool processDeleteDirectory();
    bool processSetPublishData();
    bool processSetCommentData();
    bool processSetServerVersionCount();
    bool processSetSpaceMetaData();
    bool processImportFileVersion();
    bool processExportFileVersion();

    // A type whose handler this build does not have yet: the event stays
    // queued (Error) and the log says which.
    bool notHandledYet(const char* handler);
    bool dispatch();

    QByteArray m_EventGroupGlobalID;
    bool m_ScheduleOfflineTask = false;
};

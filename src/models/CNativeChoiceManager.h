#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

#include "models/CChoiceRequest.h"

class CNativeChoice;

// Shows the choice questions of the whole process one at a time, in the order
// they were asked from whatever thread, and delivers each answer once to the
// request's receiver slot (queued, in the receiver's thread). Independent of
// the alert queue. Lives on the GUI thread.
class CNativeChoiceManager : public QObject
{
    Q_OBJECT

public:
    static CNativeChoiceManager* instance();
    ~CNativeChoiceManager() override;

    // Queues a question; callable from any thread.
    void showChoice(CChoiceRequest request);

    int pendingCount() const;
    // The panel on screen, or null (GUI thread).
    CNativeChoice* currentChoice() const;

signals:
    void choiceDone(CChoiceResponse response);

private slots:
    void onShowChoice();
    void onChoiceDone();

private:
    CNativeChoiceManager();

    // Guards m_Queue (its head is on screen until answered) and m_Choice.
    mutable QMutex m_Mutex;
    QList<CChoiceRequest> m_Queue;
    CNativeChoice* m_Choice = nullptr;
};

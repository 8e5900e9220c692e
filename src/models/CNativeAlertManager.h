#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

#include "models/CAlertRequest.h"

class CNativeAlertDialog;

// Shows the alert questions of the whole process one at a time, in the order
// they were asked from whatever thread, and delivers each answer once: to the
// request's receiver slot (queued, in the receiver's thread) and callback
// (queued, on the GUI thread). Lives on the GUI thread.
class CNativeAlertManager : public QObject
{
    Q_OBJECT

public:
    static CNativeAlertManager* instance();
    ~CNativeAlertManager() override;

    // Queues a question; callable from any thread.
    void showAlert(CAlertRequest request);

    // How many questions wait or are on screen.
    int pendingCount() const;
    // The dialog on screen, or null (GUI thread).
    CNativeAlertDialog* currentDialog() const;

signals:
    void alertDone(CAlertResponse response);

private slots:
    void onShowAlert();
    void onAlertDone();

private:
    CNativeAlertManager();

    // Guards m_Queue (its head is on screen until answered) and m_Dialog.
    mutable QMutex m_Mutex;
    QList<CAlertRequest> m_Queue;
    CNativeAlertDialog* m_Dialog = nullptr;
};

// A question without receiver: title, text, standard buttons and a callback.
void showNativeAlert(const QString& title, const QString& text, int standardButtons,
                     const CAlertRequest::Callback& callback);

#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>

#include "CScopedConnection.h"

// Waits for the end of one GUI event group: when the hub reports that the
// group with the ID was processed, the consumer gets the ID and whether the
// group was applied, once, and the waiter deletes itself. A waiter destroyed
// before that (with the responder that owns it) hands the consumer an empty
// ID (and false) instead. A waiter for an empty ID never delivers before it
// is destroyed.
class CGuiEventWaiter : public QObject
{
    Q_OBJECT

public:
    using Consumer = std::function<void(const QByteArray& id, bool applied)>;

    CGuiEventWaiter(const QByteArray& eventGroupID, Consumer consumer, QObject* parent);
    ~CGuiEventWaiter() override;

    // Forgets the consumer without calling it (the group was never stored).
    void cancel() { m_Consumer = nullptr; }

public slots:
    void onGuiEventGroupProcessingFinished(const QByteArray& eventGroupGlobalID, bool result);

private:
    Consumer m_Consumer;
    QByteArray m_EventGroupID;
    // Removed before this object's teardown: the hub lives on another thread.
    CScopedConnection m_GroupDone;
};

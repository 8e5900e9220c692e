/*
 * Passes the end of one event group to a consumer. The matching signal and the destructor compete
 * for m_Consumer: whichever comes first empties it before calling, so the other finds nothing to
 * do.
 */
#include "CGuiEventWaiter.h"

#include "CGlobal.h"
#include "CSwitchBoard.h"

CGuiEventWaiter::CGuiEventWaiter(const QByteArray& eventGroupID, Consumer consumer, QObject* parent)
    : QObject(parent)
    , m_Consumer(std::move(consumer))
    , m_EventGroupID(eventGroupID)
{
    if (eventGroupID.isEmpty()) {
        KX_ASSERT(!eventGroupID.isEmpty());
        return;
    }
    m_GroupDone = connect(CSwitchBoard::instance(), &CSwitchBoard::doGuiEventGroupProcessingFinished, this,
                          &CGuiEventWaiter::onGuiEventGroupProcessingFinished);
    KX_ASSERT(m_GroupDone.isConnected());
}

CGuiEventWaiter::~CGuiEventWaiter()
{
    if (m_Consumer) {
        const Consumer consumer = std::move(m_Consumer);
        m_Consumer = nullptr;
        consumer(QByteArray(), false);
    }
}

void CGuiEventWaiter::onGuiEventGroupProcessingFinished(const QByteArray& eventGroupGlobalID, bool result)
{
    if (eventGroupGlobalID != m_EventGroupID || !m_Consumer)
        return;
    const Consumer consumer = std::move(m_Consumer);
    m_Consumer = nullptr;
    // Disconnection and deleteLater() precede the call, since the consumer may destroy this
    // waiter; no member is touched after it.
    m_GroupDone.reset();
    deleteLater();
    consumer(eventGroupGlobalID, result);
}

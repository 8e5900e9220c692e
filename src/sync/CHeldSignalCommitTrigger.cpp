/*
 * Runs a stored signal emission after the commit, unless its sender has been destroyed meanwhile.
 */
#include "sync/CHeldSignalCommitTrigger.h"

#include <utility>

CHeldSignalCommitTrigger::CHeldSignalCommitTrigger(QObject* sender, std::function<void()> emission)
    : m_Sender(sender)
    , m_Emission(std::move(emission))
{
}

void CHeldSignalCommitTrigger::run()
{
    if (m_Sender)
        m_Emission();
}

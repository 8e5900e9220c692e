/*
 * Ties the busy cursor to an object's lifetime by passing a set request and a matching restore
 * request to CSwitchBoard.
 */
#include "sync/COverrideCursor.h"

#include "CGlobal.h"
#include "CSwitchBoard.h"

COverrideCursor::COverrideCursor()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    const bool connect_result
        = connect(this, &COverrideCursor::doSetOverrideCursor, hub, &CSwitchBoard::doSetOverrideCursor,
                  Qt::QueuedConnection)
          && connect(this, &COverrideCursor::doRestoreOverrideCursor, hub, &CSwitchBoard::doRestoreOverrideCursor,
                     Qt::QueuedConnection);
    KX_ASSERT(connect_result);
    if (m_Active)
        emit doSetOverrideCursor(Qt::BusyCursor);
}

COverrideCursor::~COverrideCursor()
{
    // Emitted while the connections still exist, since ~QObject removes them afterwards.
    if (m_Active)
        emit doRestoreOverrideCursor();
}

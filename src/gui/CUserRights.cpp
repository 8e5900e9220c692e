/*
 * Passes on each settingChanged of the switchboard as the property's notify signal, and
 * canCreateSpace() asks the validator at each read, so no answer is kept here that could grow
 * stale.
 */
#include "CUserRights.h"

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/CSpaceActionValidator.h"

CUserRights::CUserRights(QObject* parent)
    : QObject(parent)
{
    const bool connected =
        connect(CSwitchBoard::instance(), &CSwitchBoard::settingChanged, this, &CUserRights::onCanCreateSpaceChanged);
    KX_ASSERT(connected);
}

bool CUserRights::canCreateSpace() const
{
    return CSpaceActionValidator::canCreateSpace();
}

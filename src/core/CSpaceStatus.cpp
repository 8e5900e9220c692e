#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

bool CSpace::setPhaseAndOptions(quint32 phase, PhaseOptions options, bool clearOptions, bool* phaseChanged)
{
    Q_UNUSED(phase);
    Q_UNUSED(options);
    Q_UNUSED(clearOptions);
    Q_UNUSED(phaseChanged);
    return false;
}

QString CSpace::getSpaceStatus(int* icon, int* statusCode) const
{
    Q_UNUSED(icon);
    Q_UNUSED(statusCode);
    return {};
}

QString CSpace::getSpaceStatusText() const
{
    return {};
}

QString CSpace::getStatusIconName(int icon)
{
    Q_UNUSED(icon);
    return {};
}

void CSpace::setErrorFlag(quint32 flag)
{
    Q_UNUSED(flag);
}

void CSpace::clearErrorFlag(quint32 flag)
{
    Q_UNUSED(flag);
}

void CSpace::setUpgradeRequired()
{
}

void CSpace::setErrorCode(quint32 code, int index)
{
    Q_UNUSED(code);
    Q_UNUSED(index);
}

void CSpace::setNetworkErrorText(const QString& text, bool offline)
{
    Q_UNUSED(text);
    Q_UNUSED(offline);
}

void CSpace::setNetworkError(const ATransfer& result, bool* handled, int index)
{
    Q_UNUSED(result);
    Q_UNUSED(handled);
    Q_UNUSED(index);
}

void CSpace::printDebugResult(const ATransfer& result)
{
    Q_UNUSED(result);
}

#include "CWebDavTestStage.h"

#include "CGlobal.h"

CWebDavTestStage::CWebDavTestStage(const QString& name, int progressOffset)
    : m_ProgressOffset(progressOffset)
    , m_Final(new QFinalState(this))
{
    setObjectName(name);
    const bool connectRes = bool(connect(this, &QState::finished, this, &CWebDavTestStage::onFinished));
    KX_ASSERT(connectRes);
}

QList<CWebDavTestStep*> CWebDavTestStage::steps() const
{
    return findChildren<CWebDavTestStep*>(QString(), Qt::FindDirectChildrenOnly);
}

CWebDavTestStep* CWebDavTestStage::getStep(const QString& name) const
{
    if (auto* step = findChild<CWebDavTestStep*>(name, Qt::FindDirectChildrenOnly))
        return step;
    return findChild<CWebDavTestStep*>(QStringLiteral("%1_%2").arg(objectName(), name), Qt::FindDirectChildrenOnly);
}

void CWebDavTestStage::attach(CWebDavTestStep* step, CWebDavTestStep* previous, QAbstractState* failureTarget,
    QAbstractState* retryTarget)
{
    const bool connectRes = bool(connect(step, &CWebDavTestStep::progress, this, &CWebDavTestStage::onProgress));
    KX_ASSERT(connectRes);
    if (!previous) {
        setInitialState(step);
        return;
    }
    previous->addTransition(previous, &CWebDavTestStep::succeeded, step);
    if (failureTarget)
        previous->addTransition(previous, &CWebDavTestStep::failed, failureTarget);
    if (retryTarget)
        previous->addTransition(previous, &CWebDavTestStep::retry, retryTarget);
}

void CWebDavTestStage::onEntry(QEvent* event)
{
    m_Success = false;
    QState::onEntry(event);
}

void CWebDavTestStage::onFinished()
{
    for (const CWebDavTestStep* step : steps()) {
        if (step->result().status == -1 || !step->result().success) {
            m_Success = false;
            emit failed();
            return;
        }
    }
    m_Success = true;
    emit succeeded();
}

void CWebDavTestStage::onProgress(int value, QString text)
{
    emit progress(value + m_ProgressOffset, text);
}

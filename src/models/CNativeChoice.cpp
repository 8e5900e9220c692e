#include "CNativeChoice.h"

#include "CGlobal.h"
#include "models/INativeDialogHost.h"

CNativeChoice::CNativeChoice(QQuickItem* parent)
    : CNativeButtonDialog(parent)
{ }

CNativeChoice::~CNativeChoice()
{
    closeShowing();
}

void CNativeChoice::show()
{
    resetClicked();
    closeShowing();
    INativeDialogHost* host = INativeDialogHost::hook();
    if (host && host->showChoice(this)) {
        m_Showing = true;
        return;
    }
    LOG_WARNING << "the choice cannot be shown:" << m_Title;
    QMetaObject::invokeMethod(this, &CNativeChoice::onShowFailed, Qt::QueuedConnection);
}

void CNativeChoice::onButtonClicked(int id)
{
    if (!m_Showing) {
        KX_ASSERT(m_Showing);
        return;
    }
    CNativeButton* button = buttonById(id);
    if (!button) {
        KX_ASSERT(button);
        return;
    }
    closeShowing();
    emit button->clicked();
}

void CNativeChoice::onCanceled()
{
    if (!m_Showing)
        return;
    closeShowing();
    finishWithoutButton();
}

void CNativeChoice::onShowFailed()
{
    finishWithoutButton();
}

void CNativeChoice::closeShowing()
{
    if (!m_Showing)
        return;
    m_Showing = false;
    if (INativeDialogHost* host = INativeDialogHost::hook())
        host->close(this);
}

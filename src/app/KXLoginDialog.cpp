/*
 * Forwards the host's calls to the logic object, which lives exactly as long as the dialog.
 */
#include "KXLoginDialog.h"

#include "app/CLoginDialogImpl.h"

// The host's overrides do not exist yet at this point, so the logic's constructor must not call
// the dialog's virtual operations.
KXLoginDialog::KXLoginDialog()
    : m_Impl(new CLoginDialogImpl(this))
{ }

KXLoginDialog::~KXLoginDialog()
{
    delete m_Impl;
}

void KXLoginDialog::addControl(KXControlID id, KXControl* control)
{
    if (m_Impl)
        m_Impl->addControl(id, control);
    else
        delete control;
}

void KXLoginDialog::start()
{
    if (m_Impl)
        m_Impl->start();
}

void KXLoginDialog::refresh()
{
    if (m_Impl)
        m_Impl->refresh();
}

void KXLoginDialog::tick()
{
    if (m_Impl)
        m_Impl->tick();
}

bool KXLoginDialog::hasProfilePanel()
{
    return m_Impl && m_Impl->hasProfilePanel();
}

void KXLoginDialog::useAsyncControlCall(bool async)
{
    if (m_Impl)
        m_Impl->setAsyncControlCall(async);
}

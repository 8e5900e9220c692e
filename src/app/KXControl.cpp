/*
 * Passes the events a host reports on a control to the handler it holds; without a handler they
 * are dropped.
 */
#include "KXControl.h"

KXControl::~KXControl()
{
    delete m_Impl;
}

// The destructor deletes this handler, so it must come from new and belong to one control.
void KXControl::setImpl(KXControlImpl* impl)
{
    m_Impl = impl;
}

void KXTextField::textChanged()
{
    if (impl())
        impl()->textChanged();
}

void KXTextField::textComplete()
{
    if (impl())
        impl()->textComplete();
}

void KXButton::buttonPressed()
{
    if (impl())
        impl()->buttonPressed();
}

void KXSelector::itemSelected()
{
    if (impl())
        impl()->itemSelected();
}

void KXBrowser::pageLoading()
{
    if (impl())
        impl()->pageLoading();
}

void KXBrowser::pageLoaded()
{
    if (impl())
        impl()->pageLoaded();
}

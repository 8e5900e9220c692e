#include "CNativeAlertDialog.h"

#include "CGlobal.h"
#include "models/INativeDialogHost.h"

CNativeAlertDialog::CNativeAlertDialog(QQuickItem* parent)
    : CNativeButtonDialog(parent)
{ }

CNativeAlertDialog::~CNativeAlertDialog()
{
    closeShowing();
}

void CNativeAlertDialog::clear()
{
    CNativeButtonDialog::clear();
    m_TextFields.clear();
}

void CNativeAlertDialog::show()
{
    resetClicked();
    closeShowing();
    INativeDialogHost* host = INativeDialogHost::hook();
    if (host && host->showAlert(this)) {
        m_Showing = true;
        return;
    }
    // Nobody would ever answer: the question ends as rejected, after this
    // call returned (as a click would).
    LOG_WARNING << "the alert cannot be shown:" << m_Title;
    QMetaObject::invokeMethod(this, &CNativeAlertDialog::onShowFailed, Qt::QueuedConnection);
}

void CNativeAlertDialog::onButtonClicked(int id)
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
    // Off screen first: a slot of the answer may show this dialog again.
    closeShowing();
    emit button->clicked();
}

void CNativeAlertDialog::onDialogClosed()
{
    if (!m_Showing)
        return;
    closeShowing();
    finishWithoutButton();
}

void CNativeAlertDialog::onShowFailed()
{
    finishWithoutButton();
}

void CNativeAlertDialog::closeShowing()
{
    if (!m_Showing)
        return;
    m_Showing = false;
    if (INativeDialogHost* host = INativeDialogHost::hook())
        host->close(this);
}

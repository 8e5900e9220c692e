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
    showThroughHost(QStringLiteral("the alert \"%1\"").arg(m_Title));
}

bool CNativeAlertDialog::showOnHost(INativeDialogHost& host)
{
    return host.showAlert(this);
}

void CNativeAlertDialog::onButtonClicked(int id)
{
    answerWithButton(id);
}

void CNativeAlertDialog::onDialogClosed()
{
    answerWithoutButton();
}

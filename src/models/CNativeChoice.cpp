/*
 * Puts the panel on the dialog host and passes the host's click or cancel to the base class.
 */
#include "CNativeChoice.h"

#include "CGlobal.h"
#include "models/INativeDialogHost.h"

CNativeChoice::CNativeChoice(QQuickItem* parent)
    : CNativeButtonDialog(parent)
{ }

CNativeChoice::~CNativeChoice()
{
    // Needed here because the base destructor deletes the buttons but does not close a showing.
    closeShowing();
}

void CNativeChoice::show()
{
    showThroughHost(QStringLiteral("the choice \"%1\"").arg(m_Title));
}

bool CNativeChoice::showOnHost(INativeDialogHost& host)
{
    return host.showChoice(this);
}

void CNativeChoice::onButtonClicked(int id)
{
    answerWithButton(id);
}

void CNativeChoice::onCanceled()
{
    answerWithoutButton();
}

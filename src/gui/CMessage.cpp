/*
 * Sends a page's phrase either to a control's text or to the login dialog's activity indicator,
 * and turns an error into a native alert with one Ok button.
 */
#include "CMessage.h"

#include <QCoreApplication>

#include "gui/CLoginDialog.h"
#include "models/CAlertRequest.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeAlertManager.h"

CMessage::CMessage(const QString& objectName, bool isText, CLoginDialog* dialog)
    : m_Helper(objectName)
    , m_IsText(isText)
    , m_Dialog(dialog)
{ }

void CMessage::setText(KXPhrase phrase)
{
    if (m_IsText) {
        m_Helper.setText(phrase);
        return;
    }
    // Phrase id 0 stops the indicator and another id runs it; with no dialog, or a hidden one,
    // nothing happens.
    if (m_Dialog && m_Dialog->isShown())
        CLoginDialog::setActivityIndicator(phrase.id != 0);
}

CAlert::CAlert(const QString& objectName)
{
    setObjectName(objectName);
}

void CAlert::show(bool popUp, KXPhrase text)
{
    // m_Armed starts false, so errors stay silent until setEnabled(true).
    if (!m_Armed || !popUp)
        return;
    CAlertRequest request;
    request.setTitle(QCoreApplication::translate("CAlert", "Error"));
    request.setText(text.toString());
    request.standardButtons = CNativeButtonDialog::Ok;
    CNativeAlertManager::instance()->showAlert(request);
}

/*
 * Connects the QML item's signals to this object's slots and reads its text.
 */
#include "CTextField.h"

CTextField::CTextField(const QString& objectName)
    : m_Helper(objectName)
{
    m_Helper.connectFromQml(SIGNAL(textChanged()), this, SLOT(onTextChanged()));
    m_Helper.connectFromQml(SIGNAL(editingFinished()), this, SLOT(onTextComplete()));
    m_Helper.setQmlProperty("enabled", true, true);
    m_Helper.setQmlProperty("visible", true, true);
}

const char* CTextField::getText()
{
    // Kept in a member so that the returned pointer outlives this call.
    m_Text = m_Helper.getQmlProperty("text").toString().toUtf8();
    return m_Text.constData();
}

/*
 * Keeps a choice field's texts and values in two lists that grow together, and mirrors the chosen
 * text into the QML control. A click opens a native list whose button IDs are indices into those
 * lists, and the answer returns through onChoiceMade().
 */
#include "CSelector.h"

#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"

CSelector::CSelector(const QString& objectName)
    : m_Helper(objectName)
{
    m_Helper.connectFromQml(SIGNAL(clicked()), this, SLOT(onFieldClicked()));
    m_Helper.setQmlProperty("enabled", true, true);
    m_Helper.setQmlProperty("visible", true, true);
}

void CSelector::clear()
{
    m_Texts.clear();
    m_Values.clear();
}

void CSelector::addItem(const char* text, const char* value)
{
    m_Texts.append(QString::fromUtf8(text));
    m_Values.append(QString::fromUtf8(value));
}

void CSelector::addItem(KXPhrase text, const char* value)
{
    m_Texts.append(text.toString());
    m_Values.append(QString::fromUtf8(value));
}

void CSelector::setCurrentIndex(int index)
{
    m_CurrentIndex = index;
    m_Helper.setQmlProperty("text", true, index >= 0 && index < m_Texts.size() ? m_Texts.at(index) : QString());
}

// The bytes stay in m_Value, so the returned pointer holds only until the next getValue() call; an
// index out of range gives an empty text.
const char* CSelector::getValue(int index)
{
    m_Value = index >= 0 && index < m_Values.size() ? m_Values.at(index).toUtf8() : QByteArray("");
    return m_Value.constData();
}

CChoiceRequest CSelector::choiceRequest()
{
    CChoiceRequest request;
    request.setReceiver(this);
    request.setMember(SLOT(onChoiceMade(CChoiceResponse)));
    for (int i = 0; i < m_Texts.size(); ++i) {
        // The prompt is left out but the numbering stays: with a prompt at 0 the first button gets
        // ID 1, which onChoiceMade() uses as the index unchanged.
        if (i == 0 && m_Values.at(i).isEmpty())
            continue;
        request.addCustomButton(m_Texts.at(i), CNativeButtonDialog::NonDestructiveRole, i);
    }
    request.addStandardButton(CNativeButtonDialog::Cancel, CNativeButtonDialog::Cancel);
    return request;
}

void CSelector::onFieldClicked()
{
    m_Helper.setQmlProperty("menuOpen", true, true);
    CNativeChoiceManager::instance()->showChoice(choiceRequest());
}

void CSelector::onChoiceMade(const CChoiceResponse& response)
{
    m_Helper.setQmlProperty("menuOpen", true, false);
    const int chosen = response.buttonID();
    // Cancel, a dismissed list or an answer that is no item changes nothing.
    if (chosen == CNativeButtonDialog::Cancel || chosen < 0 || chosen >= m_Texts.size())
        return;
    // The index is set first, so that itemSelected() already finds the new choice.
    setCurrentIndex(chosen);
    itemSelected();
}

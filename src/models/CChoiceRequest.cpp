#include "CChoiceRequest.h"

void CChoiceRequest::addStandardButton(int button, int id)
{
    StandardButton entry;
    entry.id = id;
    entry.button = button;
    m_Buttons.append(QVariant::fromValue(entry));
}

void CChoiceRequest::addCustomButton(const QString& text, int role, int id)
{
    CustomButton entry;
    entry.id = id;
    entry.text = text;
    entry.role = role;
    m_Buttons.append(QVariant::fromValue(entry));
}

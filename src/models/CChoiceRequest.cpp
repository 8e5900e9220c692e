#include "CChoiceRequest.h"

#include "models/CNativeButtonDialog.h"

CChoiceRequest CChoiceRequest::withCancel(QObject* receiver, const QByteArray& member, const QString& title,
                                          const QVariant& key, int cancelID)
{
    CChoiceRequest request;
    request.setReceiver(receiver);
    request.setMember(member);
    request.setTitle(title);
    request.setKey(key);
    request.addStandardButton(CNativeButtonDialog::Cancel, cancelID);
    return request;
}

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

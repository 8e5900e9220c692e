#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

// What a choice question and its answer share: the panel's style
// (CNativeChoice::Style) and the requester's opaque key.
class CChoiceInfo
{
public:
    virtual ~CChoiceInfo() = default;

    QVariant key() const { return m_Key; }
    void setKey(const QVariant& key) { m_Key = key; }

    int style = 0;

private:
    QVariant m_Key;
};

// A question with a list of answers, each with the requester's id; answered
// by a CChoiceResponse to the receiver's slot (member: the signature as
// SLOT() writes it, taking one CChoiceResponse).
class CChoiceRequest : public CChoiceInfo
{
public:
    // An answer with a standard button's text and role.
    struct StandardButton
    {
        int id = -1;
        int button = 0;
    };
    // An answer with its own text and CNativeButtonDialog::ButtonRole.
    struct CustomButton
    {
        int id = -1;
        QString text;
        int role = 0;
    };

    QObject* receiver() const { return m_Receiver; }
    void setReceiver(QObject* receiver) { m_Receiver = receiver; }
    // For a worker thread: the guard is copied, the object itself not read.
    void setReceiver(const QPointer<QObject>& receiver) { m_Receiver = receiver; }
    QByteArray member() const { return m_Member; }
    void setMember(const QByteArray& member) { m_Member = member; }
    QString title() const { return m_Title; }
    void setTitle(const QString& title) { m_Title = title; }

    // A question to the receiver's slot with the requester's key, whose first
    // answer is the standard Cancel button with that id.
    static CChoiceRequest withCancel(QObject* receiver, const QByteArray& member, const QString& title,
                                     const QVariant& key, int cancelID = 0);

    void addStandardButton(int button, int id);
    void addCustomButton(const QString& text, int role, int id);
    // The answers in the order added, each a StandardButton or CustomButton.
    QVariantList buttons() const { return m_Buttons; }
    void setButtons(const QVariantList& buttons) { m_Buttons = buttons; }

private:
    QPointer<QObject> m_Receiver;
    QByteArray m_Member;
    QString m_Title;
    QVariantList m_Buttons;
};

// The answer: a CNativeButtonDialog::DialogCode from the chosen button's role
// and the chosen button's id (-1 when the choice was cancelled).
class CChoiceResponse : public CChoiceInfo
{
public:
    int buttonID() const { return m_ButtonID; }
    void setButtonID(int id) { m_ButtonID = id; }

    int result = 0;

private:
    int m_ButtonID = -1;
};

Q_DECLARE_METATYPE(CChoiceRequest::StandardButton)
Q_DECLARE_METATYPE(CChoiceRequest::CustomButton)
Q_DECLARE_METATYPE(CChoiceResponse)

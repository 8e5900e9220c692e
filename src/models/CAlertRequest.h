#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class CAlertResponse;

// What an alert question and its answer share: the input style, the
// requester's opaque key and the texts of the input fields (in a request the
// initial texts, in the answer the texts as the user left them), by
// CNativeAlertDialog::TextField.
class CAlertInfo
{
public:
    virtual ~CAlertInfo() = default;

    QVariant key() const { return m_Key; }
    void setKey(const QVariant& key) { m_Key = key; }

    int style = 0;
    QHash<int, QString> textFields;

private:
    QVariant m_Key;
};

// A question for the user, answered by a CAlertResponse to the receiver's
// slot (member: the signature as SLOT() writes it, taking one
// CAlertResponse), to the callback, or both.
class CAlertRequest : public CAlertInfo
{
public:
    using Callback = std::function<void(const CAlertResponse&)>;

    QObject* receiver() const { return m_Receiver; }
    void setReceiver(QObject* receiver) { m_Receiver = receiver; }
    QByteArray member() const { return m_Member; }
    void setMember(const QByteArray& member) { m_Member = member; }
    QString title() const { return m_Title; }
    void setTitle(const QString& title) { m_Title = title; }
    QString text() const { return m_Text; }
    void setText(const QString& text) { m_Text = text; }
    Callback callback() const { return m_Callback; }
    void setCallback(const Callback& callback) { m_Callback = callback; }
    QMetaObject::Connection connection() const { return m_Connection; }
    void setConnection(const QMetaObject::Connection& connection) { m_Connection = connection; }

    // CNativeButtonDialog::StandardButton bits.
    int standardButtons = 0;

private:
    QPointer<QObject> m_Receiver;
    QByteArray m_Member;
    Callback m_Callback;
    QMetaObject::Connection m_Connection;
    QString m_Title;
    QString m_Text;
};

// The answer to a CAlertRequest: a CNativeButtonDialog::DialogCode from the
// role of the clicked button, and the clicked standard button (0 when the
// window was closed or the button was not a standard one).
class CAlertResponse : public CAlertInfo
{
public:
    int button() const { return m_Button; }
    void setButton(int button) { m_Button = button; }

    int result = 0;

private:
    int m_Button = 0;
};

Q_DECLARE_METATYPE(CAlertResponse)

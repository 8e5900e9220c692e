#pragma once

#include <QHash>
#include <QString>

#include "models/CNativeButtonDialog.h"

// A small window with a title, a text, up to two input fields and a row of
// buttons. Each show() puts a fresh showing on screen through the GUI's
// dialog host; a click or a close ends it and leaves the outcome in the
// clicked fields of the base.
class CNativeAlertDialog : public CNativeButtonDialog
{
    Q_OBJECT
    Q_PROPERTY(int style READ style WRITE setStyle)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    enum Style { Default = 0, PlainTextInput = 1, PasswordInput = 2, UserNamePasswordInput = 3 };
    Q_ENUM(Style)
    enum TextField { PlainText = 0, UserName = 1, Password = 2 };
    Q_ENUM(TextField)

    explicit CNativeAlertDialog(QQuickItem* parent = nullptr);
    ~CNativeAlertDialog() override;

    int style() const { return m_Style; }
    void setStyle(int style) { m_Style = style; }
    QString title() const { return m_Title; }
    void setTitle(const QString& title) { m_Title = title; }
    QString text() const { return m_Text; }
    void setText(const QString& text) { m_Text = text; }

    Q_INVOKABLE void setTextField(TextField field, const QString& text) { m_TextFields.insert(field, text); }
    Q_INVOKABLE QString textField(TextField field) const { return m_TextFields.value(field); }
    QHash<int, QString> textFields() const { return m_TextFields; }
    void setTextFields(const QHash<int, QString>& fields) { m_TextFields = fields; }

public slots:
    void clear() override;
    void show() override;
    // The answers of a showing, from the dialog host. The host writes the
    // edited input texts (setTextField) before a click; a closed window keeps
    // the texts as they were.
    void onButtonClicked(int id);
    void onDialogClosed();

protected:
    bool showOnHost(INativeDialogHost& host) override;

private:
    int m_Style = Default;
    QString m_Title;
    QString m_Text;
    QHash<int, QString> m_TextFields;
};

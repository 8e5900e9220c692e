#pragma once

#include <QObject>

#include "app/KXControl.h"
#include "gui/CControlHelper.h"

class CLoginDialog;

// A page's message. The activation page's information is a text on the
// page; every other message is a status: a progress text runs the activity
// indicator and the empty text stops it (the text itself is not shown).
class CMessage : public QObject, public KXMessage
{
    Q_OBJECT

public:
    CMessage(const QString& objectName, bool isText, CLoginDialog* dialog);

    void setText(KXPhrase phrase) override;

private:
    CControlHelper m_Helper;
    bool m_IsText;
    CLoginDialog* m_Dialog;
};

// A page's error alert; it has no QML object of its own.
class CAlert : public QObject, public KXAlert
{
    Q_OBJECT

public:
    explicit CAlert(const QString& objectName);

    void setEnabled(bool armed) override { m_Armed = armed; }
    void show(bool popUp, KXPhrase text) override;

private:
    bool m_Armed = false;
};

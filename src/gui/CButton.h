#pragma once

#include <QObject>

#include "app/KXControl.h"
#include "gui/CControlHelper.h"

// A button of the login pages (a button, link label or title-bar button).
class CButton : public QObject, public KXButton
{
    Q_OBJECT

public:
    explicit CButton(const QString& objectName);

    void setVisible(bool visible) override { m_Helper.setVisible(visible); }
    void setEnabled(bool enabled) override { m_Helper.setEnabled(enabled); }
    void setFocus() override { m_Helper.invokeQmlMethod("forceActiveFocus"); }
    void setDefault() override { }
    // Not every item has a text: plain writes.
    void setText(const char* utf8) override { m_Helper.setQmlProperty("text", false, QString::fromUtf8(utf8)); }
    void setText(KXPhrase phrase) override { m_Helper.setQmlProperty("text", false, phrase.toString()); }

    // Lets the next request through a proxy without stored credentials ask
    // the user again (stand-in until the proxy settings keep that list).
    static void askAgainForMissingProxyCredentials();

public slots:
    void buttonClicked();

private:
    CControlHelper m_Helper;
};

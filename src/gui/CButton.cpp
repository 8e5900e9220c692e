#include "CButton.h"

#include "models/CProxySettings.h"

CButton::CButton(const QString& objectName)
    : m_Helper(objectName)
{
    m_Helper.connectFromQml(SIGNAL(clicked()), this, SLOT(buttonClicked()));
    m_Helper.setQmlProperty("enabled", true, true);
    m_Helper.setQmlProperty("visible", true, true);
}

void CButton::askAgainForMissingProxyCredentials()
{
    CProxySettings::instance()->askAgainForMissingCredentials();
}

void CButton::buttonClicked()
{
    askAgainForMissingProxyCredentials();
    buttonPressed();
}

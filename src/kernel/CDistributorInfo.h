#pragma once

#include <QString>

// The distributor of an installation as its DISTRIBUTOR file names it: a code
// and the addresses of the default registration server and the services
// around it.
class CDistributorInfo
{
public:
    // The values that apply where the file sets nothing.
    static CDistributorInfo defaults();
    bool isEmpty() const;

    QString code;
    QString regServerListUrl;
    QString regServerName;
    QString regServerUrl;
    QString notificationUrl;
    QString updateProgramUrl;
    QString logUploadUrl;
    QString redirectorUrl;
    QString pingUrl;
    QString registrationUrl;
    QString lostPasswordUrl;
    QString changeEmailUrl;
};

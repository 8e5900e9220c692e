#pragma once

#include "api/CJsonApi.h"

// The JSON API of the browser GUI under "/web/" and the login paths: fewer
// commands than the public API, and objects in the form the GUI shows.
class CWebApi : public CJsonApi
{
    Q_OBJECT

public:
    CWebApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot, CHttpApi* api);

    bool isWebForm() const override { return true; }
    // The public form plus, without a required login, the initials and the
    // quota of the user's own cloud server.
    QVariantMap loginInformationToJson(int loginStatus, bool loginRequired) override;
    // Local times, creators, icon categories and sizes; no folder paths.
    QVariant spaceToJson(quint32 id) override;
    QVariantMap fileToJson(const CDBFile& file) override;
    // The public form plus the initials of the name.
    QVariantMap addressToJson(const CUserAddress& address) override;

    // The commands under "/web/" with their flags.
    static QMap<QString, int> commandFlags();

private:
    static CommandTable commands(CWebApi* self);
};

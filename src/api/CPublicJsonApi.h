#pragma once

#include "api/CJsonApi.h"

// The public JSON API under "/api/": local programs over the pipe, and
// clients of the TCP endpoint.
class CPublicJsonApi : public CJsonApi
{
    Q_OBJECT

public:
    CPublicJsonApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot, CHttpApi* api);

    // The commands under "/api/" with their flags.
    static QMap<QString, int> commandFlags();

private:
    static CommandTable commands(CPublicJsonApi* self);
};

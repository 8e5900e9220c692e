#pragma once

#include "api/CHttpResponse.h"

// Answers 503 "Service Unavailable" for the routes whose responders the
// program does not have yet (file access by path).
class CUnavailableResponse : public CHttpResponse
{
    Q_OBJECT

public:
    CUnavailableResponse(QHttpRequest* request, QHttpResponse* response, CHttpApi* api);
};

/*
 * Writes the error page during construction, whatever the request asks for.
 */
#include "CUnavailableResponse.h"

CUnavailableResponse::CUnavailableResponse(QHttpRequest* request, QHttpResponse* response, CHttpApi* api)
    : CHttpResponse(request, response, api)
{
    writeErrorPage(503, "Service Unavailable");
}

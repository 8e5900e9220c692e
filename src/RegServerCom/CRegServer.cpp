#include "CRegServer.h"

#include "core/CSingleton.h"

QM_DEFINE_SINGLETON(CRegServer, regServer)

CRegServer::CRegServer() = default;

CRegServer::~CRegServer() = default;

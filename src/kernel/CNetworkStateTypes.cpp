#include "CNetworkStateTypes.h"

void CNetworkStateTypes::registerMetaTypes()
{
    qRegisterMetaType<CNetworkStateTypes::ESyncState>();
    qRegisterMetaType<CNetworkStateTypes::ENetworkState>();
    qRegisterMetaType<CNetworkStateTypes::ESyncState>("CNetworkState::ESyncState");
    qRegisterMetaType<CNetworkStateTypes::ENetworkState>("CNetworkState::ENetworkState");
}

#pragma once

#include <QMetaType>
#include <QtGlobal>

// The two states of the network state keeper (core/CNetworkState). They live
// down here so that the hub can carry them in its signals; CNetworkState takes
// them over under its own name.
struct CNetworkStateTypes
{
    // Whether the server tasks may run; 1 (online) from the start.
    enum ESyncState : quint32 { eSyncOffline = 0, eSyncOnline = 1 };
    // Whether the registration server answered the last time it was asked.
    enum ENetworkState : quint32 { eRegServerUnreachable = 0, eRegServerReachable = 1 };

    // Registers both types for queued signals, under the names the keeper's
    // signals use as well ("CNetworkState::ESyncState", ...). Idempotent.
    static void registerMetaTypes();
};

Q_DECLARE_METATYPE(CNetworkStateTypes::ESyncState)
Q_DECLARE_METATYPE(CNetworkStateTypes::ENetworkState)

#pragma once

#include "RegServerCom/IRegServerReachability.h"
#include "core/IRegServerPing.h"
#include "misc/IRegistrationUrls.h"

class CRegServer;

// The registration client's part in the network state and the addresses of
// its current registration server: pinging it, resuming the client's work
// once it answers, the rebalance and the reachability check when it cannot
// be reached, and the update, log-upload and ping addresses.
class CRegServerNetworkHooks : public IRegServerPing, public IRegistrationUrls, public IRegServerReachability
{
public:
    explicit CRegServerNetworkHooks(CRegServer* regServer);
    virtual ~CRegServerNetworkHooks() = default;

    int pingRegServer(const QString& userName) override;
    void onRegServerReachable() override;

    void onRegServerUnreachable(const QString& regServerName) override;
    void checkRegServer(const QString& userName) override;

    CTransferUrl getUpdateProgramUrl() const override;
    CTransferUrl getLogUploadUrl() const override;
    CTransferUrl getPingUrl() const override;

    // Registers the hooks of the process's client.
    static void registerHook();

    // The ping result when the user asked about is not the login's.
    static constexpr int kOtherUser = -1;

private:
    CRegServer* m_RegServer;
};

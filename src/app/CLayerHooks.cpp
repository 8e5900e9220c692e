#include "CLayerHooks.h"

#include <memory>

#include <openssl/crypto.h>

#include "CBasicThread.h"
#include "CSettings.h"
#include "IniFile/CIniFileSettings.h"
#include "RegServerCom/CInvitationHooks.h"
#include "RegServerCom/CLoginDeviceID.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CHosting.h"
#include "RegServerCom/CRegServerNetworkHooks.h"
#include "RegServerCom/CSendMessage.h"
#include "RegServerCom/CUserDirectory.h"
#include "app/CBackup.h"
#include "app/CDefaultHomeMover.h"
#include "app/CLogBackup.h"
#include "app/CSpaceTaskFactory.h"
#include "app/CStartUp.h"
#include "core/CEventHeaderLookup.h"
#include "core/CSpaceTaskScheduler.h"
#include "db/CDBConnectionPool.h"
#include "services/CSpaceServiceHooks.h"
#include "snapshots/CSnapshotFiles.h"
#include "sync/CArchiveManager.h"
#include "sync/CFolderWatchHook.h"
#include "sync/CGuiEventManager.h"
#include "sync/CSpaceEngineHook.h"
#include "sync/CTrashPurger.h"
#include "sync/CWorkingCacheManager.h"
#include "system/CFolderDecorationWin.h"
#include "transfer/CHostSpaceTransfer.h"
#include "transfer/CTransferManager.h"

void CLayerHooks::registerAll()
{
    // Threads close their database connection and free OpenSSL's per-thread
    // state (random generators, error queue) before they report themselves
    // finished, not in their exit destructors: those may still be running
    // while the stop goes on to shut the database down and the process exits.
    CBasicThread::setThreadEndHook([] {
        CDBConnectionPool::removeCurrent();
        OPENSSL_thread_stop();
    });
    // kernel
    CLogBackup::registerHook();
    CDefaultHomeMover::registerHook();
    settings()->setSettingsStore(std::make_unique<CIniFileSettings>());
    // events
    CEventHeaderLookup::registerHook();
    // db
    CSpaceTaskScheduler::registerHook();
    CTransferManager::registerHook();
    CRegRepository::registerHook();
    // core
    CStartUp::registerHook();
    CRegServer::registerHook();
    registerLoginDeviceHook();
    CHosting::registerHook();
    CHostSpaceTransfer::registerHook();
    CInvitationHooks::registerHook();
    CUserDirectory::registerHook();
    CRegServerNetworkHooks::registerHook();
    CFolderDecorationWin::registerHook();
    CBackup::registerHook();
    // sync
    CArchiveManager::registerHook();
    CWorkingCacheManager::registerHook();
    CSpaceTaskFactory::registerHook();
    CFolderWatchHook::registerHook();
    CSpaceEngineHook::registerHook();
    CGuiEventManager::registerHook();
    CTrashPurger::registerHook();
    CSendMessage::registerHook();
    CSnapshotFiles::registerHook();
    // core and RegServerCom, from the services floor
    CSpaceServiceHooks::registerHook();
}

#include "CSwitchBoard.h"

#include <QMetaType>
#include <QMutex>

#include "CPath.h"

namespace {
std::atomic<CSwitchBoard*> s_SwitchBoardInstance {nullptr};

QMutex& switchBoardMutex()
{
    static QMutex s_Mutex;
    return s_Mutex;
}
} // namespace

CSwitchBoard::CSwitchBoard()
    : QObject(nullptr)
{ }

CSwitchBoard* CSwitchBoard::instance()
{
    CSwitchBoard* hub = s_SwitchBoardInstance.load(std::memory_order_acquire);
    if (hub)
        return hub;
    QMutexLocker locker(&switchBoardMutex());
    hub = s_SwitchBoardInstance.load(std::memory_order_acquire);
    if (!hub) {
        // Queued notices copy their arguments: the types are known before
        // anyone can connect to the hub.
        registerTypes();
        hub = new CSwitchBoard();
        s_SwitchBoardInstance.store(hub, std::memory_order_release);
    }
    return hub;
}

void CSwitchBoard::registerTypes()
{
    qRegisterMetaType<CInviteMemberList>("CInviteMemberList");
    qRegisterMetaType<QNetworkProxy>("QNetworkProxy");
    qRegisterMetaType<CPhrase>("CPhrase");
    qRegisterMetaType<Qt::CursorShape>("Qt::CursorShape");
    qRegisterMetaType<CPath>("CPath");
    CNetworkStateTypes::registerMetaTypes();
}

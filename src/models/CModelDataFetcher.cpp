#include "CModelDataFetcher.h"

#include <algorithm>

#include <QTimer>

#include "core/IAccountStateHook.h"
#include "core/IAppStateHook.h"
#include "kernel/CAssertText.h"

namespace {
constexpr int kProcessDelayMs = 10;

bool appRunning()
{
    return IAppStateHook::hook()->isRunning();
}
} // namespace

CModelDataFetcher::CModelDataFetcher(FetchListMode listMode)
    : m_ListMode(listMode)
{ }

CModelDataFetcher::~CModelDataFetcher() = default;

bool CModelDataFetcher::isFetchAllowed() const
{
    return appRunning();
}

bool CModelDataFetcher::acceptsRequests()
{
    const IAppStateHook* state = IAppStateHook::hook();
    if (!state->isLoginFinished() || !state->isRunning())
        return false;
    const IAccountStateHook* account = IAccountStateHook::hook();
    return !account->isDeviceWipedOut() && !account->isAccountDisabled();
}

void CModelDataFetcher::onFetchNewData()
{
    onFetchNewData(CFetchRequest(CFetchInfo::FullFetch));
}

void CModelDataFetcher::onFetchNewData(const CFetchRequest& fetchRequest)
{
    if (!acceptsRequests())
        return;
    if (!fetchRequest.isValid()) {
        KX_ASSERT_TEXT(false, "newFetchRequest.isValid()");
        return;
    }
    if (isPending(fetchRequest)) {
        emit fetcherBusyChanged(!m_PendingRequests.empty());
        return;
    }
    placeRequest(fetchRequest);
    emit fetcherBusyChanged(!m_PendingRequests.empty());
    armProcessTimer();
}

bool CModelDataFetcher::isPending(const CFetchRequest& fetchRequest) const
{
    return std::find(m_PendingRequests.begin(), m_PendingRequests.end(), fetchRequest) != m_PendingRequests.end();
}

void CModelDataFetcher::placeRequest(const CFetchRequest& fetchRequest)
{
    switch (m_ListMode) {
    case Single:
        m_PendingRequests.clear();
        m_PendingRequests.push_back(fetchRequest);
        break;
    case Stack:
        m_PendingRequests.insert(m_PendingRequests.begin(), fetchRequest);
        break;
    case Queue:
        m_PendingRequests.push_back(fetchRequest);
        break;
    }
}

void CModelDataFetcher::armProcessTimer()
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(kProcessDelayMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        processNextRequest();
    });
    timer->start();
}

void CModelDataFetcher::processNextRequest()
{
    if (m_PendingRequests.empty() || !appRunning())
        return;
    const CFetchRequest request = m_PendingRequests.front();
    m_PendingRequests.erase(m_PendingRequests.begin());
    emit newData(fetch(request));
    emit fetcherBusyChanged(!m_PendingRequests.empty());
}

#pragma once

#include <vector>

#include <QObject>

#include "models/CFetchRequest.h"
#include "models/CFetchResult.h"

// The base of every data fetcher. A fetcher lives on the model worker thread
// and builds rows there: its model sends requests (onFetchNewData), the
// fetcher keeps them pending by its list mode and answers each with newData.
// Every accepted request arms a 10 ms timer of its own, so a burst of
// requests arrives before the first is served and superseded or duplicate
// requests cost nothing.
class CModelDataFetcher : public QObject
{
    Q_OBJECT

public:
    enum FetchListMode {
        Single = 0, // only the newest request survives
        Stack = 1,  // the newest request is served first
        Queue = 2   // requests are served in arrival order
    };
    Q_ENUM(FetchListMode)

    explicit CModelDataFetcher(FetchListMode listMode);
    ~CModelDataFetcher() override;

    FetchListMode fetchListMode() const { return m_ListMode; }

    // Builds the result of one request on the worker thread. A subclass starts
    // the result with the request's type and key and returns a default
    // (NoFetch) result when isFetchAllowed turns false on the way.
    virtual CFetchResult fetch(const CFetchRequest& fetchRequest) = 0;
    // False once the client quits or shuts down.
    virtual bool isFetchAllowed() const;

    // Whether requests are taken at all: the login has finished, the client
    // runs and the account is neither disabled nor its device wiped out.
    static bool acceptsRequests();

public slots:
    void onFetchNewData(const CFetchRequest& fetchRequest);
    void onFetchNewData();

signals:
    void fetcherBusyChanged(bool fetcherBusy);
    void newData(const CFetchResult& fetchResult);

private:
    bool isPending(const CFetchRequest& fetchRequest) const;
    void placeRequest(const CFetchRequest& fetchRequest);
    void armProcessTimer();
    void processNextRequest();

    std::vector<CFetchRequest> m_PendingRequests;
    const FetchListMode m_ListMode;
};

#pragma once

#include <QHash>
#include <QMutex>
#include <QNetworkProxyFactory>
#include <QString>
#include <memory>

#include "transfer/CPacScript.h"

// Answers the network library's proxy queries by running a proxy
// auto-configuration script and reading its answer ("PROXY host:port",
// "DIRECT", separated by ";") as a list of proxies in the script's order.
// A script engine belongs to the thread that made it, so the factory keeps
// one engine per thread that asks, all built from the same script text.
class CAutoConfigProxyFactory : public QNetworkProxyFactory
{
public:
    CAutoConfigProxyFactory();
    ~CAutoConfigProxyFactory() override;
    CAutoConfigProxyFactory(const CAutoConfigProxyFactory&) = delete;
    CAutoConfigProxyFactory& operator=(const CAutoConfigProxyFactory&) = delete;

    // Replaces the script; the engines of the old one are dropped.
    void setScript(const QString& script);
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query = QNetworkProxyQuery()) override;

    // Whether the script failed to load or failed while answering (missing
    // entry function, an error, a run stopped for its time): the proxy test
    // reports such a script.
    bool hasFailed() const;
    // The proxies of a script's answer; one no-proxy entry when none is usable.
    static QList<QNetworkProxy> parseAnswer(const QString& answer);

private:
    CPacScript* engineForCurrentThread();

    mutable QMutex m_Mutex;
    bool m_HasScript = false;
    QString m_Script;
    // Engines by the thread that made them; each runs only on that thread.
    // (A number of the factory's own, never reused as thread handles are.)
    QHash<quint64, std::shared_ptr<CPacScript>> m_Engines;
    bool m_Failed = false;
};

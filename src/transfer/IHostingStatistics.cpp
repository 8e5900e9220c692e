#include "transfer/IHostingStatistics.h"

#include "CGlobal.h"

namespace {

class CUnregisteredHostingStatistics final : public IHostingStatistics
{
public:
    QString getSpaceStatistic(qint64, const CTransferUrl&, QString&, const QString&) override
    {
        LOG_WARNING << "no hosting statistics without a registration client";
        return QString();
    }
};

} // namespace

IHostingStatistics& IHostingStatistics::unregistered()
{
    return nullObject<CUnregisteredHostingStatistics>();
}

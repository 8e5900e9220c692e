/*
 * Answers while no version cache is registered: requests are dropped and the room is 0 bytes.
 */
#include "core/IVersionCacheHook.h"

namespace {

class CUnregisteredVersionCacheHook final : public IVersionCacheHook
{
public:
    void startWorkingCache() override {}
    void openVersionCache(const QSharedPointer<CSpace>&) override {}
    void closeOpenPackage(quint32) override {}
    void recalculateCacheUsage(bool) override {}
    // True means that nothing resisted; false would make the caller try the removal again later.
    bool removeSpaceCaches(const QSharedPointer<CSpace>&, bool) override { return true; }
    qint64 workingCacheRoom() override { return 0; }
};

} // namespace

IVersionCacheHook& IVersionCacheHook::unregistered()
{
    return nullObject<CUnregisteredVersionCacheHook>();
}

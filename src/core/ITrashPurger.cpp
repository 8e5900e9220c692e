/*
 * Answers while nothing is registered: a build reports false and leaves groupID and items as they
 * were, so callers must test the result first.
 */
#include "core/ITrashPurger.h"

namespace {

class CUnregisteredTrashPurger final : public ITrashPurger
{
public:
    bool buildFinalDeleteEvents(CSpace&, const QDateTime&, QByteArray*, QVariantMap*) override { return false; }
    int groupState(CSpace&, const QByteArray&) override { return eGroupUnknown; }
    void withdrawItems(CSpace&, const QVariantMap&) override {}
};

} // namespace

ITrashPurger& ITrashPurger::unregistered()
{
    return nullObject<CUnregisteredTrashPurger>();
}

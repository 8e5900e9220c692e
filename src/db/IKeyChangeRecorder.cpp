/*
 * Supplies the recorder that answers while no hook is registered; its addChange() drops the
 * change.
 */
#include "db/IKeyChangeRecorder.h"

namespace {

class CUnregisteredKeyChangeRecorder final : public IKeyChangeRecorder
{
public:
    void addChange(const QString&, int, int, bool) override {}
};

} // namespace

IKeyChangeRecorder& IKeyChangeRecorder::unregistered()
{
    return nullObject<CUnregisteredKeyChangeRecorder>();
}

#include "core/ISpaceTaskFactory.h"

namespace {

class CUnregisteredSpaceTaskFactory final : public ISpaceTaskFactory
{
public:
    CSpaceTask* createSpaceTask(int, CSpace&) override { return nullptr; }
};

} // namespace

ISpaceTaskFactory& ISpaceTaskFactory::unregistered()
{
    return nullObject<CUnregisteredSpaceTaskFactory>();
}

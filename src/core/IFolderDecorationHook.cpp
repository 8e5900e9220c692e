/*
 * Reports success for both calls although no icon is touched, so a caller that checks the result
 * does not take a missing desktop layer for a failure.
 */
#include "core/IFolderDecorationHook.h"

namespace {

class CUnregisteredFolderDecorationHook final : public IFolderDecorationHook
{
public:
    bool decorate(const CPath&, int) override { return true; }
    bool resetDecoration(const CPath&) override { return true; }
};

} // namespace

IFolderDecorationHook& IFolderDecorationHook::unregistered()
{
    return nullObject<CUnregisteredFolderDecorationHook>();
}

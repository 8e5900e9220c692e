/*
 * Answers moveDefaultHome with an empty body, so callers need no check for a registered hook.
 */
#include "IDefaultHomeHook.h"

namespace {

class CUnregisteredDefaultHomeHook final : public IDefaultHomeHook
{
public:
    void moveDefaultHome(const CPath&, const QString&) override {}
};

} // namespace

IDefaultHomeHook& IDefaultHomeHook::unregistered()
{
    return nullObject<CUnregisteredDefaultHomeHook>();
}

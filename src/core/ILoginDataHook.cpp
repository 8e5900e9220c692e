/*
 * Answers for a program without a login.
 */
#include "core/ILoginDataHook.h"

namespace {

class CUnregisteredLoginDataHook final : public ILoginDataHook
{
public:
    quint32 registrationID() const override { return 0; }
    // A default-constructed QString is null and also empty, so isEmpty() is enough to detect the
    // missing login here and in regServerName.
    QString userName() const override { return QString(); }
    QString regServerName() const override { return QString(); }
    int loginStatus() const override { return eNotRegistered; }
};

} // namespace

ILoginDataHook& ILoginDataHook::unregistered()
{
    return nullObject<CUnregisteredLoginDataHook>();
}

/*
 * Answers while no registration-server client is registered: lookups and downloads return
 * eNoClient at once, the other calls do nothing or return empty values.
 */
#include "core/IUserDirectoryHook.h"

namespace {

class CUnregisteredUserDirectoryHook final : public IUserDirectoryHook
{
public:
    // The reply keeps what the caller put in it; the return code alone tells that nothing was
    // fetched.
    int getPublicUserData(const QString&, quint64, const QString&, CPublicProfileReply*) override { return eNoClient; }
    int downloadProfilePicture(const QString&, const QString&, const QString&) override { return eNoClient; }
    void removeProfilePicture(const QString&) override {}
    QString profilePicturePath(const QString&) const override { return QString(); }
    int lookUpUser(const QString&, QList<CUserLookupEntry>*) override { return eNoClient; }
    void requestProfileRefresh() override {}
    CLoginProfile loginProfile() const override { return CLoginProfile(); }
};

} // namespace

IUserDirectoryHook& IUserDirectoryHook::unregistered()
{
    return nullObject<CUnregisteredUserDirectoryHook>();
}

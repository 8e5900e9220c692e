#pragma once

#include "core/IUserDirectoryHook.h"

// The address book's way to the registration servers: public profiles and
// pictures of other users, user look-ups and the login's own profile, all
// through the process's registration client. Without a login every server
// call fails with eNoClient and the own profile is empty.
class CUserDirectory final : public IUserDirectoryHook
{
public:
    static void registerHook();

    int getPublicUserData(const QString& regServerName, quint64 userID, const QString& secret,
                          CPublicProfileReply* reply) override;
    int downloadProfilePicture(const QString& fileName, const QString& regServerName,
                               const QString& secret) override;
    void removeProfilePicture(const QString& fileName) override;
    QString profilePicturePath(const QString& fileName) const override;
    int lookUpUser(const QString& phrase, QList<CUserLookupEntry>* entries) override;
    void requestProfileRefresh() override;
    CLoginProfile loginProfile() const override;
};

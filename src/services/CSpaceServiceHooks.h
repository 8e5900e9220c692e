#pragma once

#include "RegServerCom/ISpaceAdmission.h"
#include "core/ISpaceSetUp.h"

// What the floors below ask of the Space services: core's manager and phase
// task the folders of Spaces, the registration client the Spaces it brings
// in. Each request is one short-lived CCreateNewSpace.
class CSpaceServiceHooks : public ISpaceSetUp, public ISpaceAdmission
{
public:
    bool createSpacesFolder(QString* errorText) override;
    bool initializeSpace(const QSharedPointer<CSpace>& space, bool addLocalMember, QString* errorText) override;
    bool restoreSpace(quint32 spaceID, bool offlineAvailable, QString* errorText) override;
    bool acceptInvitation(const CSpaceInfo& info, const CUserContact& profile, QString* errorText) override;
    bool createArchiveSpace(const CSpaceInfo& info, QString* errorText) override;

    // Registers the process's hooks.
    static void registerHook();
};

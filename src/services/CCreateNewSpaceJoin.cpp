#include "services/CCreateNewSpace.h"

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CPathValidator.h"
#include "core/CSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceManager.h"
#include "core/CUserContact.h"
#include "core/CUserManager.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "db/IKeyChangeRecorder.h"

namespace {

// The folder an archive Space would be restored into: its own absolute
// parent folder, else the Spaces folder.
CPath joinArchiveRoot(const CSpaceInfo& info)
{
    const CPath& path = info.SpacePath;
    const bool absolute = !path.isEmpty() && !path.isRelative() && !path.hasDriveLetter() && !path.isUNC();
    CPath root = absolute ? path : settings()->getSpacesPath();
    root.append(CPath(info.SpaceName));
    return root;
}

} // namespace

bool CCreateNewSpace::acceptInvitation(
    const CSpaceInfo& source, const CUserContact& profile, bool chooseFreeName, bool /*unused*/)
{
    CSpaceInfo info = source;
    // What an invitation carries comes from another device: it is checked
    // for every kind of Space before anything is stored.
    QString error;
    if (!info.checkReceived(&error)) {
        LOG_CRITICAL << "invitation refused:" << error;
        return fail(error);
    }
    if (!checkSpaceAlreadyExists(info, nullptr))
        return false;
    if (info.Mode == CSpace::M_Normal) {
        if (chooseFreeName) {
            const QString base = info.SpaceName;
            for (int n = 2; !CPathValidator::isSpaceNameAvailable(info.SpaceName, 0); ++n)
                info.SpaceName = QStringLiteral("%1_%2").arg(base).arg(n);
        }
        const CPath parent = info.SpacePath.isEmpty() ? settings()->getSpacesPath() : info.SpacePath;
        CPathValidator validator(parent, info.SpaceName);
        if (!validator.validateNewSpacePath(0, 0)) {
            LOG_CRITICAL << validator.getErrorMessage();
            return false;
        }
    }
    if (info.Mode == CSpace::M_Archived)
        return createArchiveSpace(info, false);
    return createNewSpace(info, profile, false, false, false, false, nullptr);
}

bool CCreateNewSpace::createArchiveSpace(const CSpaceInfo& info, bool /*unused*/)
{
    // Backups and key parcels hand their records straight to this.
    QString error;
    if (!info.checkReceived(&error)) {
        LOG_CRITICAL << "archive Space refused:" << error;
        return fail(error);
    }
    if (!checkSpaceAlreadyExists(info, nullptr))
        return false;
    const CUserDataCrypter crypter(LoginData::userName());
    QByteArray url;
    QByteArray key;
    const bool ok = crypter.encrypt(info.SpaceURL.toLogicalProtocolString().toUtf8(), url)
        && crypter.encrypt(info.SpaceKey.toLatin1(), key);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    const CPath root = joinArchiveRoot(info);

    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return setDatabaseError();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    CDBAPI api;
    if (!api.deleteSpaceByGlobalID(info.GlobalSpaceID))
        return setDatabaseError();
    quint32 id = 0;
    bool duplicate = false;
    if (!api.insertSpace(&id, &duplicate, LoginData::registrationID(), CSpace::P_ARCHIVED, 0, info.Mode, info.Flags,
            info.OriginalName, url, info.GlobalSpaceID, root.toString(), QString(),
            quint32(settings()->getInt(ESetting::PollInterval)), key, info.VersionCount, info.GlobalServerID,
            info.LogPageSize, info.CreationTime, info.SpaceServerFlags)
        || id == 0) {
        return setDatabaseError();
    }
    spaceManager()->forgetSpace(id);
    if (!spaceManager()->getSpace(id, 0, __FILE__, __LINE__)) {
        LOG_CRITICAL << "failed to load space" << id;
        return fail(tr("Internal Error"));
    }
    // A failure below rolls the row back: the Space leaves the registry too.
    auto drop = [id](bool result) {
        spaceManager()->forgetSpace(id);
        return result;
    };
    if (!userManager()->addCreatorUser(id, now, info.CreatorUserName, info.CreatorRegServer, nullptr)) {
        LOG_CRITICAL << "Failed to to create Space creator user" << id;
        return drop(fail(tr("Failed to create Space creator user.", "SPACEFOLDER")));
    }
    if (!userManager()->addLocalUserInactive(id, now, info.SpaceRights, nullptr)) {
        LOG_CRITICAL << "Failed to to create local user" << id;
        return drop(fail(tr("Failed to create local user.")));
    }
    IKeyChangeRecorder::hook()->addChange(QString::fromLatin1(info.GlobalSpaceID), 0, 0, false);
    if (!transaction.commit())
        return drop(setDatabaseError());
    emit doSpaceAdded(id);
    return true;
}

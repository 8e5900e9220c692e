/*
 * Keeps what many rows of one list have in common, so that it is looked up or formatted once. Each
 * method searches its own table first and fills it on a miss. Entries are not refreshed or
 * dropped, so a context shows the state at first use and should live no longer than one run of row
 * building.
 */
#include "CFileRowContext.h"

#include <climits>

#include "CDateTimeHelper.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "core/CUserManager.h"
#include "models/CFileModelDataFetcher.h"
#include "models/CSpaceModelDataFetcher.h"

CFileRowContext::SpaceRows::SpaceRows(const QSharedPointer<CSpace>& record)
    : space(record)
    , name(spaceManager()->getSpaceName(record->getSpaceID()))
    , hostProtocolVersion(record->getHostProtocolVersion())
    , spaceType(CFileModelDataFetcher::spaceTypeOf(*record))
    , phase(int(record->getPhase()))
    , rootMissing((record->getErrorFlags() & CSpace::EF_PathNotFound) != 0)
    , paths(record->getSpaceRoot())
{
    const quint32 rights = quint32(record->getLocalUserRights());
    const bool active = CSpace::isActivePhase(record->getPhase());
    const CSpaceActionValidator validator(record->getSpaceID());
    // Editing also needs the validator to know the Space; restoring, below, asks for the same
    // right and an active phase without it.
    canEdit = validator.hasSpace() && active && (rights & CRightMap::eFileChange);
    canPublish = validator.canPublish();
    canRestore = active && (rights & CRightMap::eFileChange);
    canDeleteFinally = active && (rights & CRightMap::eFileDeleteFinally);
}

CFileRowContext::CFileRowContext() = default;
CFileRowContext::~CFileRowContext() = default;

CFileRowContext::SpaceRows* CFileRowContext::space(quint32 spaceID)
{
    auto found = m_Spaces.find(spaceID);
    if (found == m_Spaces.end()) {
        const QSharedPointer<CSpace> record = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
        std::unique_ptr<SpaceRows> rows = record ? std::make_unique<SpaceRows>(record) : nullptr;
        // A Space that is not registered is stored as null, so its other entries do not repeat the
        // lookup.
        found = m_Spaces.emplace(spaceID, std::move(rows)).first;
    }
    return found->second.get();
}

QString CFileRowContext::userName(quint32 spaceID, quint32 deviceID)
{
    // Space in the upper half, device in the lower: 2 and 5 give 8589934597. The cast must come
    // before the shift, as 32 bits cannot be shifted by 32.
    const quint64 key = (quint64(spaceID) << 32) | deviceID;
    auto found = m_UserNames.constFind(key);
    if (found != m_UserNames.constEnd())
        return found.value();
    const QString name = userManager()->getUserNameForDevice(spaceID, deviceID);
    m_UserNames.insert(key, name);
    return name;
}

QDateTime CFileRowContext::publishExpiry()
{
    // A separate flag is needed because a null time is a valid answer. All rows also get the same
    // moment this way.
    if (!m_HasPublishExpiry) {
        m_PublishExpiry = CFileModelDataFetcher::proposedPublishExpiry();
        m_HasPublishExpiry = true;
    }
    return m_PublishExpiry;
}

QString CFileRowContext::timeText(const QDateTime& time)
{
    // Invalid times share a key of their own and so cannot be mixed up with a real moment such as
    // 0.
    const qint64 key = time.isValid() ? time.toMSecsSinceEpoch() : LLONG_MIN;
    auto found = m_TimeTexts.constFind(key);
    if (found == m_TimeTexts.constEnd())
        found = m_TimeTexts.insert(key, CDateTimeHelper::dateTimeToString(time.toLocalTime()));
    return found.value();
}

QString CFileRowContext::sizeText(qint64 bytes)
{
    auto found = m_SizeTexts.constFind(bytes);
    // Negative sizes are shown as 0: -1 gets the text of 0 bytes.
    if (found == m_SizeTexts.constEnd())
        found = m_SizeTexts.insert(bytes, CSpaceModelDataFetcher::sizeText(quint64(qMax<qint64>(0, bytes))));
    return found.value();
}

QString CFileRowContext::pathText(const QString& path)
{
    auto found = m_PathTexts.constFind(path);
    // Entries of the same folder share their path, so a large folder converts it once.
    if (found == m_PathTexts.constEnd())
        found = m_PathTexts.insert(path, CPath(path).toString());
    return found.value();
}

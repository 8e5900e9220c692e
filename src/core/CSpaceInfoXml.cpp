/*
 * Writes a Space's properties as a run of child elements, named like the fields of CSpaceInfo,
 * into the element that the caller has already opened. The values come from the Space's own
 * getters, which take their read levels inside the one held here.
 */
#include "core/CSpace.h"

#include <QXmlStreamWriter>

#include "core/CSpaceLocker.h"

void CSpace::writeSpaceInfo(QXmlStreamWriter& writer) const
{
    // One read lock over all values, so that they belong together.
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const QDateTime created = getCreationTime();
    // An unknown creation time is written as 0; otherwise it is milliseconds since the epoch.
    const quint64 createdMs = created.isValid() ? static_cast<quint64>(created.toMSecsSinceEpoch()) : 0;
    writer.writeTextElement(QStringLiteral("GlobalSpaceID"), QString::fromLatin1(getGlobalID()));
    writer.writeTextElement(QStringLiteral("SpaceName"), getSpaceName());
    writer.writeTextElement(QStringLiteral("OriginalName"), getOriginalName());
    // The scheme names the protocol (kx2, kxp, dav, ...), so that reading
    // the text back gives the same kind of Space, not a plain https one.
    writer.writeTextElement(QStringLiteral("SpaceURL"), getSpaceURL().toLogicalProtocolString());
    writer.writeTextElement(QStringLiteral("SpaceKey"), getSpaceKeyText());
    writer.writeTextElement(QStringLiteral("SpaceRights"), QString::number(static_cast<uint>(getLocalUserRights())));
    // The cast turns a count of -1 into 4294967295, the value of CSpaceInfo::kUnlimitedVersions.
    writer.writeTextElement(
        QStringLiteral("VersionCount"), QString::number(static_cast<uint>(getServerVersionCount())));
    writer.writeTextElement(QStringLiteral("OwnerRegUserName"), getOwnerName(false));
    writer.writeTextElement(QStringLiteral("GlobalServerID"), QString::fromLatin1(getDepotGlobalID()));
    writer.writeTextElement(QStringLiteral("LogPageSize"), QString::number(getLogPageSize()));
    writer.writeTextElement(QStringLiteral("CreationTime"), QString::number(createdMs));
    writer.writeTextElement(QStringLiteral("CreatorUserName"), getCreatorName(false));
    writer.writeTextElement(QStringLiteral("CreatorUserDisplayName"), getCreatorName(true));
    writer.writeTextElement(QStringLiteral("CreatorRegServer"), getCreatorRegServerName());
    writer.writeTextElement(
        QStringLiteral("SpaceServerFlags"), QString::number(static_cast<uint>(getSpaceServerFlags())));
    const CPath root = getSpaceRoot();
    // The parent folder is written because CSpaceInfo::spaceRoot appends the Space name again:
    // /data/Spaces/Plans gives /data/Spaces. A Space without a root writes an empty text.
    writer.writeTextElement(QStringLiteral("SpacePath"), root.isEmpty() ? QString() : root.parent().toString());
}

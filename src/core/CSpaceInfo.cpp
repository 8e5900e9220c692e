/*
 * Collects the description of a Space that is to be set up here, either from XML or from an
 * invitation, and checks it before use. The two readers only copy and convert, so bad values get
 * through them; checkReceived must run afterwards to refuse a description without a usable
 * address, identifier, page size, name or folder. The folder comes from spaceRoot, which joins the
 * chosen or configured parent folder and the Space's name.
 */
#include "core/CSpaceInfo.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QDomNode>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CPathValidator.h"
#include "core/CSpaceInvitation.h"

namespace {

// The last millisecond of the year 9999: later times from outside are no
// times, and Qt's date arithmetic stays far from overflowing.
constexpr qint64 kMaxTimeMs = 253402300799999LL;

} // namespace

// Reads the direct children only. Unknown tags are skipped, a missing tag leaves its field
// unchanged, and of a repeated tag the last one wins.
void CSpaceInfo::readFromXml(const QDomElement& spaceElement)
{
    for (QDomNode node = spaceElement.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        // Text and comment nodes between the tags convert to a null element.
        if (element.isNull())
            continue;
        const QString tag = element.tagName();
        const QString text = element.text();
        if (tag == QLatin1String("GlobalSpaceID")) {
            GlobalSpaceID = text.toLatin1();
        } else if (tag == QLatin1String("GlobalServerID")) {
            GlobalServerID = text.toLatin1();
        } else if (tag == QLatin1String("SpaceName")) {
            SpaceName = text;
        } else if (tag == QLatin1String("OriginalName")) {
            OriginalName = text;
        } else if (tag == QLatin1String("SpaceKey")) {
            SpaceKey = text;
        } else if (tag == QLatin1String("OwnerRegUserName")) {
            OwnerRegUserName = text;
        } else if (tag == QLatin1String("CreatorUserName")) {
            CreatorUserName = text;
        } else if (tag == QLatin1String("CreatorUserDisplayName")) {
            CreatorUserDisplayName = text;
        } else if (tag == QLatin1String("CreatorRegServer")) {
            CreatorRegServer = text;
        } else if (tag == QLatin1String("SpaceURL")) {
            const CTransferUrl url(text.toUtf8());
            if (url != SpaceURL)
                SpaceURL = url;
        } else if (tag == QLatin1String("VersionCount")) {
            // toUInt gives 0 for text that is no number, is negative or exceeds 32 bits, so "-1"
            // and "4294967296" both become 0. For LogPageSize, checkReceived then refuses the 0.
            VersionCount = text.toUInt();
        } else if (tag == QLatin1String("LogPageSize")) {
            LogPageSize = text.toUInt();
        } else if (tag == QLatin1String("SpaceRights")) {
            SpaceRights = text.toUInt();
        } else if (tag == QLatin1String("SpaceServerFlags")) {
            SpaceServerFlags = text.toUInt();
        } else if (tag == QLatin1String("CreationTime")) {
            // Text that is no number becomes 0 and so ends as a null time, as does
            // 253402300800000, one millisecond past the limit.
            const qint64 ms = text.toLongLong();
            CreationTime = (ms > 0 && ms <= kMaxTimeMs) ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime();
        } else if (tag == QLatin1String("SpacePath")) {
            SpacePath = CPath(text);
        }
    }
}

// Takes over an invitation's values; a null one changes nothing. OwnerRegUserName and
// CreatorUserDisplayName are not set here and keep what they held.
void CSpaceInfo::fromInvitation(int joinKind, bool joinFlag, bool automatic, const CSpaceInvitation& inv)
{
    if (inv.isNull()) {
        KX_ASSERT(!inv.isNull());
        return;
    }
    // An automatic join overrides joinKind. The result matters later: checkReceived examines the
    // folder only for mode 0.
    Mode = automatic ? eJoinAutomatic : joinKind;
    // Only sets the bit; a false joinFlag does not clear one that is already set.
    if (joinFlag)
        Flags |= 0x1;
    if (inv.SpaceURL != SpaceURL)
        SpaceURL = inv.SpaceURL;
    GlobalSpaceID = inv.GlobalSpaceID;
    SpaceName = inv.SpaceName;
    OriginalName = inv.OriginalName;
    SpaceKey = inv.SpaceKey;
    VersionCount = inv.VersionCount;
    GlobalServerID = inv.GlobalServerID;
    LogPageSize = inv.LogPageSize;
    SpaceRights = inv.SpaceRights.toUInt();
    CreationTime = inv.CreationTime;
    CreatorUserName = inv.CreatorUserName;
    CreatorRegServer = inv.CreatorRegServer;
    SpaceServerFlags = inv.SpaceServerFlags;
    // The parent folder always comes from the local settings, not from the invitation.
    SpacePath = settings()->getSpacesPath();
}

// Stops at the first fault, so the caller gets one message. On success the error text is left
// untouched, and error may be null.
bool CSpaceInfo::checkReceived(QString* error) const
{
    QString message;
    // CTransferUrl keeps only the supported schemes: anything else arrives
    // here as no URL.
    if (SpaceURL.isEmpty()) {
        message = QCoreApplication::translate("CCreateNewSpace", "The Space's server address is missing or not supported.", "SPACEFOLDER");
    } else if (GlobalSpaceID.isEmpty()) {
        message = QCoreApplication::translate("CCreateNewSpace", "The Space has no identifier.", "SPACEFOLDER");
    } else if (LogPageSize == 0) {
        message = QCoreApplication::translate("CCreateNewSpace", "The Space's log page size is invalid.", "SPACEFOLDER");
    } else {
        CPathValidator validator(SpacePath, SpaceName);
        if (!validator.checkSpaceName()) {
            message = validator.getErrorMessage();
        } else if (Mode == 0) {
            // A Space that gets a folder: the folder must be a local absolute
            // path, never one relative to wherever the program runs.
            const CPath root = spaceRoot();
            // Built from the resolved root's parent instead of SpacePath, which may be empty; the
            // length check then covers the folder that will really be used.
            CPathValidator rootValidator(root.parent(), SpaceName);
            if (root.isEmpty() || root.isRelative() || root.hasDriveLetter() || root.isUNC()
                || root.hasInvalidFileName()) {
                message = QCoreApplication::translate("CCreateNewSpace", "The Space's folder is invalid.", "SPACEFOLDER");
            } else if (!rootValidator.checkSpacePathLength()) {
                message = rootValidator.getErrorMessage();
            }
        }
    }
    if (message.isEmpty())
        return true;
    if (error)
        *error = message;
    return false;
}

CPath CSpaceInfo::spaceRoot() const
{
    // Without a name there is no Space folder: never the Spaces folder itself.
    if (SpaceName.isEmpty())
        return CPath();
    // With an empty SpacePath, a Spaces folder of /home/u/Spaces and the name Plans, the result is
    // /home/u/Spaces/Plans.
    CPath root = SpacePath.isEmpty() ? settings()->getSpacesPath() : SpacePath;
    root.append(CPath(SpaceName));
    return root;
}

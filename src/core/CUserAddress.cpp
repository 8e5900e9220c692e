/*
 * Holds one entry of the address book: the registered name, server, email and flags, plus a
 * profile stored as XML in the same row. loadFromDB() fills the object, setPublicSecret() takes
 * the credentials sent by other members, and loadUserProfile() uses them to fetch the profile from
 * the server, save it and then adopt it. The getters return the login profile for the local user
 * and the stored fields for everyone else. The checks on names, numbers and lengths guard the
 * values that arrive from outside.
 */
#include "core/CUserAddress.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserManager.h"
#include "core/ILoginDataHook.h"
#include "core/IUserDirectoryHook.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

namespace {

// The profile elements in the order they are written.
const char* const kAddressProfileElements[] = {"UserID",   "PrivMod",  "PubDataSecret", "PubMod", "Initials",
                                        "ProfilePic", "FullName", "ProfileEmail",  "Phone",  "Mobile"};

bool addressHasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        // This category includes tab, line break and the other nonprinting codes, but not the
        // ordinary space.
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// A decimal number of digits only; an empty part is 0.
bool parseAddressDecimal(const QString& part, quint64* value)
{
    *value = 0;
    if (part.isEmpty())
        return true;
    // Only digits reach the conversion, so "+5" and " 5" are both refused.
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    *value = part.toULongLong(&ok);
    // False when the digits exceed 64 bits, for example 18446744073709551616.
    return ok;
}

// The profile texts a server may send; each is bounded.
bool addressProfileReplyFits(const CPublicProfileReply& reply)
{
    const QString texts[] = {reply.initials, reply.picture, reply.fullName, reply.profileEmail, reply.phone,
                             reply.mobile};
    for (const QString& text : texts) {
        // One text over the limit makes the whole reply fail, and loadUserProfile() then changes
        // nothing.
        if (text.size() > CUserAddress::kMaxProfileTextLength)
            return false;
    }
    return reply.email.size() <= CUserAddress::kMaxEmailLength;
}

} // namespace

CUserAddress::CUserAddress(quint32 id, const QString& userRegName, const QString& regServerName,
                           const QString& regEmail)
    : m_ID(id), m_UserRegName(userRegName), m_RegServerName(regServerName), m_RegEmail(regEmail)
{
    applyServerDefault();
}

CUserAddress::CUserAddress(quint32 id, const QString& userRegName, const QString& regServerName,
                           const QString& regEmail, quint32 flags)
    : CUserAddress(id, userRegName, regServerName, regEmail)
{
    // Assigned in the body because a constructor that delegates to another cannot also initialize
    // members itself.
    m_AddressFlags = flags;
}

void CUserAddress::applyServerDefault()
{
    // Entries with a user name but no server belong to the default server.
    if (!m_UserRegName.isEmpty() && m_RegServerName.isEmpty())
        m_RegServerName = QLatin1String(kDefaultRegServerName);
}

void CUserAddress::loadFromDB(const CDBQuery& row)
{
    m_ID = row.getUInt(QStringLiteral("ID"));
    m_UserRegName = row.getString(QStringLiteral("UserRegName"));
    m_RegServerName = row.getString(QStringLiteral("RegServerName"));
    m_RegEmail = row.getString(QStringLiteral("RegEmail"));
    m_AddressFlags = row.getUInt(QStringLiteral("AddressFlags"));
    // Clears the previous profile first, so an object that is loaded again keeps nothing from its
    // former row.
    loadUserProfileFromDB(row.getString(QStringLiteral("UserProfile")));
    // Has to follow the reads of both the user name and the server, since it depends on the two
    // together.
    applyServerDefault();
}

bool CUserAddress::setAddressFlag(quint32 flags, bool store)
{
    const quint32 word = m_AddressFlags | flags;
    // False means that nothing changed, either because all the bits were already set or because
    // the write failed. With flags 5, setting 4 returns here without touching the database.
    if (word == m_AddressFlags)
        return false;
    // The row is written before the member, so after a failed write the object still matches what
    // is stored. With store false the caller has to save the flags.
    if (store && !CDBAPI().setAddressFlags(m_ID, int(word))) {
        LOG_CRITICAL << "Unabled to set user flags" << m_ID;
        return false;
    }
    m_AddressFlags = word;
    return true;
}

bool CUserAddress::unsetAddressFlag(quint32 flags, bool store)
{
    const quint32 word = m_AddressFlags & ~flags;
    // Clearing bits that are not set, such as 2 in a word of 5, causes no write.
    if (word == m_AddressFlags)
        return false;
    if (store && !CDBAPI().setAddressFlags(m_ID, int(word))) {
        LOG_CRITICAL << "Unabled to set user flags" << m_ID;
        return false;
    }
    m_AddressFlags = word;
    return true;
}

void CUserAddress::clearProfile()
{
    // Resets the profile alone; the address fields and the flags stay. The texts become null and
    // not merely empty, which profileToXml() treats as never set.
    m_UserID = 0;
    m_PrivMod = 0;
    m_PubMod = 0;
    m_PubDataSecret = QString();
    m_Initials = QString();
    m_ProfilePic = QString();
    m_FullName = QString();
    m_ProfileEmail = QString();
    m_Phone = QString();
    m_Mobile = QString();
}

void CUserAddress::loadUserProfileFromDB(const QString& xml)
{
    clearProfile();
    if (xml.isEmpty())
        return;
    // The index is the position in kAddressProfileElements: 0 to 3 are the numbers and the secret,
    // 4 to 9 the texts. A change to that list has to be repeated in every loop and table that uses
    // these positions.
    QString values[10];
    bool present[10] = {};
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Profile"))
            continue; // descend into the root
        int index = -1;
        for (int i = 0; i < 10; ++i) {
            if (reader.name() == QLatin1String(kAddressProfileElements[i]))
                index = i;
        }
        if (index < 0) {
            // Skips the unknown element with all its children, so a nested element with a familiar
            // name is not taken for a profile field.
            reader.skipCurrentElement();
            continue;
        }
        // An element that is there but empty is a set, empty value.
        const QString text = reader.readElementText();
        // Keeps an empty element distinct from a missing one: the value is empty but not null. If
        // an element occurs twice, the later one wins.
        values[index] = text.isNull() ? QLatin1String("") : text;
        present[index] = true;
    }
    // The members are assigned only after this check, so XML that breaks off halfway leaves a
    // cleared profile and not a partly filled one.
    if (reader.hasError()) {
        LOG_CRITICAL << "Failed to parse the file into a DOM tree:->" << xml << "<-";
        LOG_CRITICAL << "Cannot load user profile data.";
        return;
    }
    quint64 numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (present[i])
            parseAddressDecimal(values[i].trimmed(), &numbers[i]);
    }
    // A number that is missing or malformed ends up as 0, which the other methods treat as not
    // known.
    m_UserID = numbers[0];
    m_PrivMod = numbers[1];
    m_PubMod = present[3] ? values[3].trimmed().toULongLong() : 0;
    if (present[2])
        m_PubDataSecret = values[2];
    // The order has to match elements 4 to 9, since the loop pairs them by position.
    QString* texts[] = {&m_Initials, &m_ProfilePic, &m_FullName, &m_ProfileEmail, &m_Phone, &m_Mobile};
    for (int i = 0; i < 6; ++i) {
        if (present[4 + i])
            *texts[i] = values[4 + i];
    }
}

QString CUserAddress::profileToXml() const
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(false);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Profile"));
    // Listed in the order of kAddressProfileElements, because the loop below pairs name and value
    // by index.
    const QString values[] = {QString::number(m_UserID), QString::number(m_PrivMod), m_PubDataSecret,
                              QString::number(m_PubMod), m_Initials, m_ProfilePic, m_FullName, m_ProfileEmail,
                              m_Phone, m_Mobile};
    // A text the profile never held stays out, so that it reads back as unset.
    for (int i = 0; i < 10; ++i) {
        // The first four are written even when unset. A null phone number leaves no element, while
        // an empty one writes an empty element and reads back as empty.
        if (i < 4 || !values[i].isNull())
            writer.writeTextElement(QLatin1String(kAddressProfileElements[i]), values[i]);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

QString CUserAddress::makePublicSecret(quint64 privMod, quint64 userID, const QString& secret)
{
    // Without a secret or with a privMod of 0 there is nothing to pass on: setPublicSecret() would
    // not adopt a secret that comes with 0.
    if (secret.isEmpty() || privMod == 0)
        return QString();
    // 7, 42 and "abc" give "7:42:abc", the form setPublicSecret() reads. The secret is inserted
    // last, so a percent sign followed by a digit in it is not taken for a placeholder.
    return QStringLiteral("%1:%2:%3").arg(privMod).arg(userID).arg(secret);
}

bool CUserAddress::setPublicSecret(const QString& text)
{
    // Text without a colon is turned down without a warning. The test also guarantees the second
    // part that is read below.
    if (!text.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = text.split(QLatin1Char(':'));
    quint64 privMod = 0;
    quint64 userID = 0;
    // "7:42" has no third part and gives an empty secret; it can still supply the user ID.
    const QString secret = parts.size() > 2 ? parts.at(2) : QString();
    // The text comes from other members: refuse it whole when malformed.
    if (!parseAddressDecimal(parts.at(0), &privMod) || !parseAddressDecimal(parts.at(1), &userID) ||
        secret.size() > kMaxSecretLength || addressHasControlCharacter(secret)) {
        LOG_WARNING << "Refused a malformed public secret of address" << m_ID;
        return false;
    }
    bool changed = false;
    // The ID and the secret are judged separately, so one can change without the other.
    if (privMod != 0 && userID != 0 && userID != m_UserID) {
        m_UserID = userID;
        changed = true;
    }
    // The privMod acts as a version that only moves up here. With 7 held, "9:42:xyz" replaces a
    // different secret, while "5:42:xyz" leaves it alone.
    if (privMod > m_PrivMod && !secret.isEmpty() && secret != m_PubDataSecret) {
        m_PrivMod = privMod;
        m_PubDataSecret = secret;
        changed = true;
    }
    // Only the object has changed; nothing is written to the database here, so a caller that gets
    // true has to save the profile itself.
    return changed;
}

bool CUserAddress::loadUserProfile(bool* changed)
{
    // The result and the changed flag say different things: true means that the server gave a
    // usable reply, changed that new values were saved and adopted. The flag may be null.
    bool dummy = false;
    bool& outChanged = changed ? *changed : dummy;
    outChanged = false;
    // The request needs server, user ID and secret, and saving needs the row's ID; if one is
    // missing, the server is not asked.
    if (m_ID == 0 || m_UserID == 0 || m_PubDataSecret.isEmpty() || m_RegServerName.isEmpty())
        return false;
    CPublicProfileReply reply;
    const int error = IUserDirectoryHook::hook()->getPublicUserData(m_RegServerName, m_UserID, m_PubDataSecret, &reply);
    if (error != IUserDirectoryHook::eOk) {
        LOG_CRITICAL << "Failed to load user profile" << error;
        return false;
    }
    if (!addressProfileReplyFits(reply)) {
        LOG_CRITICAL << "Failed to load user profile: over-long values for address" << m_ID;
        return false;
    }

    // New values are collected in a copy, so this object stays as it was until the row has been
    // written.
    CUserAddress copy(*this);
    bool any = false;
    // The email is taken even when the reply has no profile data; an empty one never replaces the
    // known address.
    if (!reply.email.isEmpty() && reply.email != copy.m_RegEmail) {
        copy.m_RegEmail = reply.email;
        any = true;
    }
    QString oldPicture;
    bool pictureChanged = false;
    if (reply.pubMod != 0 && reply.hasData) {
        if (reply.pubMod != copy.m_PubMod) {
            copy.m_PubMod = reply.pubMod;
            any = true;
        }
        QString picture = reply.picture;
        // The name becomes a file name: take it only when plain.
        if (!picture.isEmpty() && !isPlainFileName(picture)) {
            LOG_WARNING << "Ignored the profile picture name of address" << m_ID;
            // A null name counts as not sent in the loop below, so the present picture is kept.
            picture = QString();
        }
        const QString* incoming[] = {&reply.initials,     &picture,     &reply.fullName,
                                     &reply.profileEmail, &reply.phone, &reply.mobile};
        // Both tables share one order, and position 1 is the picture, which the loop singles out
        // by that number.
        QString* fields[] = {&copy.m_Initials,     &copy.m_ProfilePic, &copy.m_FullName,
                             &copy.m_ProfileEmail, &copy.m_Phone,      &copy.m_Mobile};
        for (int i = 0; i < 6; ++i) {
            // A null text means that the server sent no value and the field stays. An empty text
            // that is not null differs from a filled field and clears it.
            if (incoming[i]->isNull() || *incoming[i] == *fields[i])
                continue;
            if (i == 1) {
                oldPicture = *fields[i];
                pictureChanged = true;
            }
            *fields[i] = *incoming[i];
            any = true;
        }
    }
    if (!any) {
        // The reply brought nothing new, so the request for a check is settled and only the flag
        // is written.
        unsetAddressFlag(A_CheckForModification, true);
        return true;
    }
    // Not stored separately, because the update below writes the flags together with the profile.
    copy.unsetAddressFlag(A_CheckForModification, false);
    const int flags = int(copy.m_AddressFlags);
    const QString profile = copy.profileToXml();
    if (!CDBAPI().updateAddress(m_ID, m_UserRegName, m_RegServerName, copy.m_RegEmail, &flags, &profile)) {
        LOG_CRITICAL << "Unabled to save address book data" << m_ID;
        // The object keeps its old values and its check flag, and changed stays false.
        return true;
    }
    // The user ID, the privMod and the secret are not copied back, since nothing above alters them
    // in the copy.
    m_RegEmail = copy.m_RegEmail;
    m_AddressFlags = copy.m_AddressFlags;
    m_PubMod = copy.m_PubMod;
    m_Initials = copy.m_Initials;
    m_ProfilePic = copy.m_ProfilePic;
    m_FullName = copy.m_FullName;
    m_ProfileEmail = copy.m_ProfileEmail;
    m_Phone = copy.m_Phone;
    m_Mobile = copy.m_Mobile;
    outChanged = true;
    // The old file goes only after the row no longer names it. The name is checked again because
    // it came from the stored profile and not from this reply.
    if (pictureChanged && !oldPicture.isEmpty() && isPlainFileName(oldPicture))
        IUserDirectoryHook::hook()->removeProfilePicture(oldPicture);
    // A picture that was cleared is removed above and nothing is fetched in its place.
    if (pictureChanged && !m_ProfilePic.isEmpty())
        downloadProfilePicture();
    return true;
}

void CUserAddress::downloadProfilePicture()
{
    // For the local user this is the picture of the login profile, not m_ProfilePic.
    const QString picture = getProfilePicture();
    if (picture.isEmpty())
        return;
    // The name is tested here too, since it can come from the database or the login profile
    // without having passed the test in loadUserProfile().
    if (!isPlainFileName(picture)) {
        LOG_WARNING << "Refused to store the profile picture of address" << m_ID;
        return;
    }
    // A rejected secret is dropped here; the stored row keeps its value.
    if (IUserDirectoryHook::hook()->downloadProfilePicture(picture, m_RegServerName, m_PubDataSecret) ==
        IUserDirectoryHook::eRejectedSecret)
        m_PubDataSecret = QString();
}

bool CUserAddress::isLocalUser() const
{
    return m_UserRegName == LoginData::userName();
}

namespace {

CLoginProfile currentLoginProfile()
{
    // Asked anew on each call, so a changed login profile shows at once in the getters.
    return IUserDirectoryHook::hook()->loginProfile();
}

} // namespace

QString CUserAddress::getFullName() const
{
    return isLocalUser() ? currentLoginProfile().fullName : m_FullName;
}

QString CUserAddress::getPhone() const
{
    return isLocalUser() ? currentLoginProfile().phone : m_Phone;
}

QString CUserAddress::getMobile() const
{
    return isLocalUser() ? currentLoginProfile().mobile : m_Mobile;
}

QString CUserAddress::getProfilePicture() const
{
    return isLocalUser() ? currentLoginProfile().picture : m_ProfilePic;
}

QString CUserAddress::getProfilePictureUrl() const
{
    const QString picture = getProfilePicture();
    // Gives an empty text when there is no picture, when its name is not plain or when the hook
    // knows no path for it.
    if (picture.isEmpty() || !isPlainFileName(picture))
        return QString();
    const QString path = IUserDirectoryHook::hook()->profilePicturePath(picture);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

QString CUserAddress::getDisplayName() const
{
    // An entry without a user name is known by its email alone, so no setting matters here.
    if (m_UserRegName.isEmpty())
        return m_RegEmail;
    if (settings()->getBool(ESetting::DisplayFullName)) {
        // The entry's own full name comes first; the names used for this address in Spaces are
        // collected only when it is empty. Several names are joined with a semicolon.
        QStringList names;
        const QString own = isLocalUser() ? currentLoginProfile().fullName : m_FullName;
        if (!own.isEmpty())
            names << own;
        else
            userManager()->getMemberNamesOfAddress(m_ID, names);
        if (!names.isEmpty())
            return names.join(QStringLiteral("; "));
    }
    // A real user name is shown as it is. A generated one gives way to the email, provided there
    // is one.
    if (m_RegEmail.isEmpty() || !isPlaceholderUserName(m_UserRegName))
        return m_UserRegName;
    if (m_AddressFlags & A_DupEmail) {
        // For "$ABCDE-1234" the dash is at index 6, so mid(1, 5) yields "ABCDE", which tells
        // entries with the same email apart. The placeholder test above guarantees that a dash
        // exists.
        const int dash = m_UserRegName.indexOf(QLatin1Char('-'));
        return QStringLiteral("%1 <%2>").arg(m_UserRegName.mid(1, dash - 1), m_RegEmail);
    }
    return m_RegEmail;
}

int CUserAddress::getAddressType() const
{
    // The results are 1 for the local user, 2 for not registered, 3 for invited and 0 for
    // everything else, including mixed states.
    if (m_UserRegName.isEmpty())
        return 2;
    if (isLocalUser())
        return 1;
    if (m_ID == 0 || !spaceManagerExists())
        return 0;
    // -1 means that no Space has given a state yet, which has to differ from the valid result 0.
    int type = -1;
    bool mixed = false;
    CSpaceIterator spaces = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (!mixed && spaces.next(space, 1, __FILE__, __LINE__)) {
        CSpaceUnlocker unlocker(space);
        const CSpaceUser* member = space->getUserByAddressID(m_ID);
        if (!member)
            continue;
        int value = 0;
        switch (member->getUserStatus()) {
        case CSpaceUser::U_INACTIVE:
        case CSpaceUser::U_KICKED:
        // This continue moves on to the next Space, so inactive, removed or absent members do not
        // affect the result.
        case CSpaceUser::U_NOT_IN_SPACE: continue;
        case CSpaceUser::U_INVITED_NOT_REGISTERED: value = 2; break;
        case CSpaceUser::U_INVITED: value = 3; break;
        default: value = 0; break;
        }
        // The first state found sets the type and every later one has to agree. Two Spaces with 3
        // give 3; one with 3 and one with 0 are mixed, which ends the loop and gives 0.
        if (type < 0)
            type = value;
        else if (type != value)
            mixed = true;
    }
    return (type < 0 || mixed) ? 0 : type;
}

bool CUserAddress::isPlaceholderUserName(const QString& name)
{
    // The shortest match has ten characters, as in "$ABCD-1234": the dollar sign, four letters or
    // digits, the dash and four digits.
    if (name.size() < 10 || name.at(0) != QLatin1Char('$'))
        return false;
    int i = 1;
    while (i < name.size()) {
        const QChar c = name.at(i);
        // Lower-case letters end the run, so "$abcd-1234" fails at the dash test below.
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            break;
        ++i;
    }
    // The dash stands at the sixth place or later.
    if (i < 5 || i >= name.size() || name.at(i) != QLatin1Char('-'))
        return false;
    // Everything after the dash counts here and must consist of digits, so a second dash or any
    // suffix makes the name an ordinary one.
    const int digits = name.size() - i - 1;
    if (digits < 4)
        return false;
    for (int k = i + 1; k < name.size(); ++k) {
        if (name.at(k) < QLatin1Char('0') || name.at(k) > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool CUserAddress::isPlainFileName(const QString& name)
{
    // Two dots in a row are refused anywhere, so "a..b" fails as well; a single dot inside, as in
    // "a.png", passes. Either kind of slash is refused whatever the platform.
    if (name.isEmpty() || name.size() > kMaxNameLength || name == QLatin1String(".") ||
        name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    return !addressHasControlCharacter(name);
}

bool isPlaceholderUserName(const QString& text)
{
    return CUserAddress::isPlaceholderUserName(text);
}

QString formatNameAndEmail(const QString& name, const QString& email)
{
    // With no email the name is returned even when it is a placeholder or empty.
    if (email.isEmpty())
        return name;
    // A name that merely repeats the email in other letter case would show it twice, so the email
    // stands alone.
    if (name.isEmpty() || isPlaceholderUserName(name) || name.compare(email, Qt::CaseInsensitive) == 0)
        return email;
    return QStringLiteral("%1 <%2>").arg(name, email);
}

bool isValidEmailAddress(const QString& text)
{
    // Compiled once and kept for later calls. It checks the rough shape only: text before the at
    // sign, and after it a dot with text on both sides, so "x@y" fails for want of a dot.
    static const QRegularExpression pattern(QStringLiteral("^.+@.+\\..+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return text.contains(QLatin1Char('@')) && pattern.match(text).hasMatch();
}

#include "CCurrentUser.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CStringHelper.h"
#include "CSwitchBoard.h"
#include "CPhrase.h"
#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpaceManager.h"
#include "core/CUserManager.h"
#include "models/CModelCallback.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CProxySettings.h"
#include "system/CCoreThumbnail.h"

namespace {

void alert(const QString& title, const QString& text)
{
    showNativeAlert(title, text, CNativeButtonDialog::Ok, {});
}

// The phrase's text for the user.
QString rendered(const CPhrase& phrase)
{
    return phrase.text();
}

// Phrase "Password incorrect.".
constexpr int kPasswordIncorrectPhrase = 53;

} // namespace

CCurrentUser::CCurrentUser(QObject* parent)
    : QObject(parent)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(hub, &CSwitchBoard::doAddressAdded, this, &CCurrentUser::onAddressChanged);
    connected &= bool(connect(hub, &CSwitchBoard::doAddressUpdated, this, &CCurrentUser::onAddressChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doRegistrationChanged, this, &CCurrentUser::userChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doSpaceManagerInitialized, this, &CCurrentUser::userChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doRegEmailChanged, this, &CCurrentUser::userChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doProfileChanged, this, &CCurrentUser::userChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doSpaceAdded, this, &CCurrentUser::myCloudServerChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &CCurrentUser::myCloudServerChanged));
    connected &= bool(
        connect(hub, &CSwitchBoard::doSpaceManagerInitialized, this, &CCurrentUser::myCloudServerChanged));
    KX_ASSERT_TEXT(connected, "connect_result");
}

QString CCurrentUser::name() const
{
    return regServer()->getDisplayName(true);
}

QString CCurrentUser::initials() const
{
    return CStringHelper::getInitials(name());
}

QString CCurrentUser::email() const
{
    return regServer()->getEffectiveEmail();
}

QString CCurrentUser::phone() const
{
    return regServer()->getProfile().phone;
}

QString CCurrentUser::mobile() const
{
    return regServer()->getProfile().mobile;
}

QUrl CCurrentUser::image() const
{
    const QUrl url = CPublicUserData::getProfilePictureUrl(regServer()->getProfilePic());
    if (url.isEmpty())
        regServer()->requestUserInfoUpdate();
    return url;
}

qulonglong CCurrentUser::usedQuota() const
{
    if (!spaceManagerExists())
        return 0;
    return spaceManager()->getStatisticsForMyCloudServer().depotDiskUsed.toULongLong(nullptr, 10);
}

qulonglong CCurrentUser::totalQuota() const
{
    if (!spaceManagerExists())
        return 0;
    return spaceManager()->getStatisticsForMyCloudServer().depotDiskLimit.toULongLong(nullptr, 10);
}

void CCurrentUser::onAddressChanged(uint addressID)
{
    if (!userManagerExists())
        return;
    if (userManager()->getAddressByRegName(regServer()->getUserName()).getID() == addressID)
        emit userChanged();
}

// ---- Profile fields

void CCurrentUser::setName(const QString& name)
{
    updateProfileField(eName, name);
}

void CCurrentUser::setPhone(const QString& phone)
{
    updateProfileField(ePhone, phone);
}

void CCurrentUser::setMobile(const QString& mobile)
{
    updateProfileField(eMobile, mobile);
}

void CCurrentUser::updateProfileField(EProfileField field, const QString& value)
{
    CProxySettings::instance()->askAgainForMissingCredentials();
    const CModelCallback<CCurrentUser> back(this);
    execServerAsync(this, [back, field, value] {
        // Null fields stay as they are.
        CUserProfile profile;
        const QString text = value.isNull() ? QStringLiteral("") : value;
        if (field == eName)
            profile.name = text;
        else if (field == ePhone)
            profile.phone = text;
        else
            profile.mobile = text;
        regServer()->updateProfile(profile);
        notify(back, &CCurrentUser::userChanged);
    });
}

void CCurrentUser::notify(const CModelCallback<CCurrentUser>& back, void (CCurrentUser::*signal)())
{
    // The server thread never touches the object: the GUI thread may delete
    // it meanwhile. The signal goes out there, if the object still exists.
    back.post([signal](CCurrentUser* self) { (self->*signal)(); });
}

void CCurrentUser::setEmail(const QString& email)
{
    CProxySettings::instance()->askAgainForMissingCredentials();
    const CModelCallback<CCurrentUser> back(this);
    execServerAsync(this, [back, email] {
        if (changeEmail(email))
            notify(back, &CCurrentUser::userChanged);
    });
}

bool CCurrentUser::changeEmail(const QString& email)
{
    CRegServer* login = regServer();
    if (email == login->getEffectiveEmail())
        return false;
    QString title = tr("Error");
    QString message;
    static const QRegularExpression s_Address(QStringLiteral("^.+@.+\\..+$"));
    if (!s_Address.match(email).hasMatch()) {
        message = tr("Invalid email address.");
    } else {
        CPhrase phrase;
        switch (login->changeEmail(email, login->getUserName(), &phrase)) {
        case -1:
            title = tr("Info");
            message = tr("Email address successfully updated.");
            break;
        case 0:
            title = tr("Info");
            message = tr("A confirmation email has been sent to %1. Your email address will be updated on the server "
                         "once you have clicked on the confirmation link in the email.")
                          .arg(email);
            break;
        case -8: message = tr("Email address is already in use."); break;
        default: message = rendered(phrase); break;
        }
    }
    alert(title, message);
    // The screen re-reads the address: the old one after a refusal, the
    // pending one after a confirmation mail.
    return true;
}

// ---- Passwords

void CCurrentUser::getTempPassword()
{
    CProxySettings::instance()->askAgainForMissingCredentials();
    const CModelCallback<CCurrentUser> back(this);
    execServerAsync(this, [back] {
        CPhrase phrase;
        const int code =
            regServer()->requestTemporaryPassword(regServer()->getVisibleUserName(), nullptr, &phrase, nullptr);
        if (code == 0)
            notify(back, &CCurrentUser::tempPasswordSent);
        else
            alert(tr("Unable to get temporary password"), rendered(phrase));
    });
}

void CCurrentUser::setPassword(const QString& oldPassword, const QString& newPassword, bool isTemp)
{
    if (newPassword.size() < kMinPasswordLength) {
        alert(tr("Invalid password"), tr("Password must be at least 8 characters long."));
        return;
    }
    const CModelCallback<CCurrentUser> back(this);
    execServerAsync(this, [back, oldPassword, newPassword, isTemp] {
        CRegServer* login = regServer();
        const QString user = login->getVisibleUserName();
        CPhrase phrase;
        int code = 0;
        if (isTemp) {
            code = login->loginUser(user, newPassword, oldPassword, nullptr, &phrase, nullptr);
        } else if (CRegServer::md5Password(oldPassword).compare(login->getMD5Password(), Qt::CaseInsensitive) != 0) {
            // The user learns why, rather than seeing an empty message.
            code = -3;
            phrase = CPhrase::sentence(kPasswordIncorrectPhrase);
        } else {
            code = login->setPassword(newPassword, &phrase);
        }
        if (code == 0)
            notify(back, &CCurrentUser::passwordChanged);
        else
            alert(tr("Unable to set password"), rendered(phrase));
    });
}

// ---- The picture

QByteArray CCurrentUser::encodePicture(const QPixmap& image)
{
    const QPixmap scaled = image.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scaled.save(&buffer, "PNG", -1);
    return bytes;
}

void CCurrentUser::setProfilePicture(const QPixmap& image)
{
    // Pixmaps are painted on the GUI thread: the picture is encoded here and
    // only the bytes travel.
    sendPicture(encodePicture(image));
}

void CCurrentUser::sendPicture(const QByteArray& png)
{
    if (png.size() > kMaxPictureBytes) {
        alert(tr("Error"), tr("Failed to scale down image, please select a smaller picture"));
        return;
    }
    storePicture(png, tr("Unable to set profile picture"));
}

void CCurrentUser::clearProfilePicture()
{
    storePicture(QByteArray(), tr("Unable to clear profile picture"));
}

void CCurrentUser::storePicture(const QByteArray& bytes, const QString& failure)
{
    const CModelCallback<CCurrentUser> back(this);
    execServerAsync(this, [back, bytes, failure] {
        const bool stored = regServer()->setProfilePicture(bytes);
        back.post([stored, failure](CCurrentUser* self) {
            if (stored)
                emit self->userChanged();
            else
                alert(tr("Error"), failure);
        });
    });
}

void CCurrentUser::setProfilePictureFromPath(const QUrl& fileUrl)
{
    // The header tells the size: a picture too large to decode safely is
    // refused before any pixel is read.
    QImageReader reader(fileUrl.toLocalFile());
    const QSize size = reader.size();
    QPixmap image;
    if (size.isValid() && CCoreThumbnail::acceptableSize(size))
        image = QPixmap::fromImageReader(&reader);
    if (image.isNull()) {
        LOG_CRITICAL << "Unable to create pixmap from file" << fileUrl.toString();
        alert(tr("Error"), tr("An error has occurred."));
        return;
    }
    setProfilePicture(image);
}

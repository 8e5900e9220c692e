#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include "models/CModelCallback.h"

// The signed-in user as the screens show it (name, initials, e-mail, phone
// numbers, picture, the quota of the user's own hosting server) and the
// user's own account actions. Keeps no copy: every value is read from the
// registration data when asked. Registration-server requests run on the
// model server worker; failures end in an alert.
class CCurrentUser : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY userChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY userChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY userChanged)
    Q_PROPERTY(QString mobile READ mobile WRITE setMobile NOTIFY userChanged)
    Q_PROPERTY(QUrl image READ image NOTIFY userChanged)
    Q_PROPERTY(qulonglong usedQuota READ usedQuota NOTIFY myCloudServerChanged)
    Q_PROPERTY(qulonglong totalQuota READ totalQuota NOTIFY myCloudServerChanged)

public:
    // The longest encoded picture sent to the server.
    static constexpr int kMaxPictureBytes = 1048576;
    // The picture is scaled to fit this square.
    static constexpr int kPictureSide = 240;
    static constexpr int kMinPasswordLength = 8;

    explicit CCurrentUser(QObject* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    QString initials() const;
    QString email() const;
    void setEmail(const QString& email);
    QString phone() const;
    void setPhone(const QString& phone);
    QString mobile() const;
    void setMobile(const QString& mobile);
    QUrl image() const;
    qulonglong usedQuota() const;
    qulonglong totalQuota() const;

    // The picture as it is sent: scaled to fit the square, as PNG.
    static QByteArray encodePicture(const QPixmap& image);
    // Sends encoded bytes, or refuses them when they are too large.
    void sendPicture(const QByteArray& png);

    Q_INVOKABLE void getTempPassword();
    Q_INVOKABLE void setPassword(const QString& oldPassword, const QString& newPassword, bool isTemp);
    Q_INVOKABLE void setProfilePicture(const QPixmap& image);
    Q_INVOKABLE void setProfilePictureFromPath(const QUrl& fileUrl);
    Q_INVOKABLE void clearProfilePicture();

signals:
    void userChanged();
    void myCloudServerChanged();
    void tempPasswordSent();
    void passwordChanged();

public slots:
    void onAddressChanged(uint addressID);

private:
    enum EProfileField { eName, ePhone, eMobile };
    void updateProfileField(EProfileField field, const QString& value);
    // Asks the server for a new address and tells the user the answer;
    // false when the address is the current one.
    static bool changeEmail(const QString& email);
    // Sends signal from the GUI thread, unless the object is gone by then.
    static void notify(const CModelCallback<CCurrentUser>& back, void (CCurrentUser::*signal)());
    void storePicture(const QByteArray& bytes, const QString& failure);
};

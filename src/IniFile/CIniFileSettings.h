#pragma once

#include <memory>

#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "CPath.h"
#include "ISettingsStore.h"

class QSettings;

// The settings file on disk: one QSettings in INI format that holds the
// group "Settings" of the settings object, the user's profile ("UserProfile")
// and the proxy configuration ("ProxySettings").
//
// The file holds the proxy password (Base64 is an encoding, not a
// protection), so it is created readable by the user only; QSettings
// replaces it through a temporary file, which keeps those permissions.
class CIniFileSettings : public QObject, public ISettingsStore
{
    Q_OBJECT

public:
    enum TProxySettings { EFindProxy = 0, ENoProxy = 2, EManualProxy = 3, EPacFile = 6 };
    Q_ENUM(TProxySettings)

    struct ProxyConfig
    {
        TProxySettings mode = ENoProxy;
        QNetworkProxy proxy;
        QString pacFile;
    };

    struct UserProfile
    {
        QString name;
        QString email;
        QString phone;
        QString mobile;
        QString notes;
    };

    CIniFileSettings();
    ~CIniFileSettings() override;

    // Switches to the file at path; what was written through the previous
    // file is flushed first.
    void open(const CPath& path) override;
    void close() override;
    bool isOpen() const override { return m_Settings != nullptr; }
    QVariantMap readGroup(const QString& group) const override;
    void setValue(const QString& group, const QString& key, const QVariant& value) override;
    void removeValue(const QString& group, const QString& key) override;
    UserProfile getUserProfile() const;
    // The group of the settings file that holds the user's profile, and the
    // profile read from that group's values.
    static QString userProfileGroup();
    static UserProfile userProfileFrom(const QVariantMap& group);
    void setProxySettings(const ProxyConfig& config, bool notify);
    ProxyConfig getProxySettings() const;
    // Writes pending changes; false when the file could not be written.
    bool sync() override;

    // Creates the file with owner-only permissions when it is missing and
    // takes group and other access away from an existing one.
    static bool preparePrivateFile(const QString& path);

signals:
    void proxySettingsChanged();

private:
    std::unique_ptr<QSettings> m_Settings;
};

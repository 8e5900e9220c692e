#pragma once

#include <atomic>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include "RegServerCom/CLoginData.h"
#include "RegServerCom/CRegServerUrls.h"

class CDBQuery;
class CIniFile;

// The key-store name of a registration server's key; empty for no name.
QString regServerKeyName(const QString& name);

// The persistent registration state: the current login record, the
// registration-server list and the pre-login state, kept in tbl_registration
// (one row per user and device ever registered here, one of them current).
class CRegistrationData : public QObject, public CLoginData
{
    Q_OBJECT

public:
    // Bits of tbl_registration.Current.
    enum ECurrent { eCurrent = 1, eAuthService = 2, eWipeOut = 4 };

    // A list text or reply larger than this is refused unread.
    static constexpr int kMaxRegServerListSize = 256 * 1024;

    CRegistrationData();
    ~CRegistrationData() override;

    // ---- Registration rows
    bool loadRegistrationData(CPhrase* error);
    virtual bool loadRegistrationRow(const CDBQuery& query, CPhrase* error);
    bool saveRegistrationData(bool profileChanged);
    bool selectRegistration(const QString& name, CPhrase* error, bool* found);
    void resetToPreLogin();
    void savePreLoginState();
    bool setPreLoginState(const QString& distributor, const QByteArray& list, const QString& regServerName,
                          const QString& source);
    QString getPreLoginDistributor() const;
    bool hasDeviceAndPassword() const;

    quint32 getRegistrationID() const { return m_RegistrationID.load(); }
    quint32 getLoadedRegistrationID() const { return m_LoadedRegistrationID.load(); }
    void setLoadedRegistrationID(quint32 id) { m_LoadedRegistrationID = id; }

    // ---- Registration-server list
    bool unpackRegServerList(const QByteArray& data, const QString& requiredServer, const QString& source,
                             bool decrypt, bool force);
    bool loadRegServerListFromIniFile(const CIniFile& file, const QString& requiredServer, bool force);
    QByteArray packRegServerList() const;
    bool saveRegServerList();
    void loadLegacyRegServerList();
    void removeLegacyRegServerList();
    static QString legacyRegServerListPath();
    // Asks a server for its list: 0 with the list text, or an error code.
    static int getRegServerList(const CRegServerUrls& server, QByteArray* list);
    bool setRegServerListFromServer(const QByteArray& list, const QString& regServerName, const QString& source);
    bool findRegServer(const QString& name, bool* commError);
    CRegServerUrls getRegServerUrls(const QString& name) const;
    QString getRegServerUrlText(const QString& name) const;
    CTransferUrl getRegServerUrl(const QString& name) const;
    CTransferUrl getNotificationUrl(const QString& name) const;
    CTransferUrl getRedirectorUrl(const QString& name) const;
    CTransferUrl getUpdateProgramUrl() const;
    CTransferUrl getLogUploadUrl() const;
    CTransferUrl getPingUrl() const;
    void setRegServerUrl(const QString& value);
    bool isKeySent(const QString& name) const;
    void setKeySent(const QString& name);
    // The names of the listed servers.
    QStringList regServerNames() const;

signals:
    void doRegistrationChanged();
    void doProfileChanged();

protected:
    // The key repository's saved state for a new row.
    virtual QByteArray regRepoData() const { return QByteArray(); }
    void setOtherUserPhrase(CPhrase* error) const;
    void setRegistrationID(quint32 id) { m_RegistrationID = id; }
    // Tells the start-up object that the login status may have changed.
    virtual void notifyLoginStatusChanged();

private:
    // Moves the registration file and list file of an older installation
    // into the table.
    bool migrateLegacyFiles(CPhrase* error);
    void logRejectedList(const char* headline, const QString& source, const QString& requiredServer, bool force,
                         const QString& text) const;

    std::atomic<quint32> m_LoadedRegistrationID{0};
    std::atomic<quint32> m_RegistrationID{0};

    mutable QRecursiveMutex m_ListMutex; // guards every member below
    QMap<QString, CRegServerUrls> m_RegServerList;
    QMap<quint32, bool> m_ListFetched;
    QString m_PreLoginRegServerName;
    QString m_PreLoginDistributor;
    QByteArray m_PreLoginList;
};

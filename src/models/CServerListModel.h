#pragma once

#include <QByteArray>

#include "misc/CTransferUrl.h"
#include "models/CAlertRequest.h"
#include "models/CDataListModel.h"

// The hosting servers the client knows: cloud servers of the hosting
// service, personal servers and WebDAV servers, the default one first. With
// the key true it lists only the types the settings enable. Besides showing
// them it adds and changes personal and WebDAV servers after a server test,
// imports and exports server access files, deletes servers and asks the
// owner of a cloud depot for more storage.
class CServerListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(bool serverTestRunning READ serverTestRunning NOTIFY serverTestRunningChanged)
    Q_PROPERTY(uint usableServerCount READ usableServerCount NOTIFY usableServerCountChanged)

public:
    enum ServerType { InvalidServerType = 0, CloudServer = 1, PersonalServer = 2, WebDAVServer = 3 };
    Q_ENUM(ServerType)

    enum Role {
        ServerID = Qt::UserRole + 3,
        ServerGlobalID = Qt::UserRole + 4,
        ServerName = Qt::UserRole + 5,
        ServerDisplayTypeName = Qt::UserRole + 6,
        OwnerName = Qt::UserRole + 7,
        OwnerDisplayName = Qt::UserRole + 8,
        CreationTime = Qt::UserRole + 9,
        CreationDisplayTime = Qt::UserRole + 10,
        ServerURL = Qt::UserRole + 11,
        ServerDisplayURL = Qt::UserRole + 12,
        ServerPath = Qt::UserRole + 13,
        ServerHost = Qt::UserRole + 14,
        UserName = Qt::UserRole + 15,
        Password = Qt::UserRole + 16,
        Port = Qt::UserRole + 17,
        Type = Qt::UserRole + 18,
        Default = Qt::UserRole + 19,
        Enabled = Qt::UserRole + 20,
        DepotLimit = Qt::UserRole + 21,
        DepotUsed = Qt::UserRole + 22,
        ShowDepotInfo = Qt::UserRole + 23,
        CanInformOwner = Qt::UserRole + 25,
        CompanyServer = Qt::UserRole + 26,
        MyCloudServer = Qt::UserRole + 27,
        UseHttpsForPublish = Qt::UserRole + 28,
        RepositoryID = Qt::UserRole + 29,
        ContractNumber = Qt::UserRole + 30,
        PublicKeyID = Qt::UserRole + 31,
        LogPageSize = Qt::UserRole + 32
    };
    Q_ENUM(Role)

    // How a create-or-update names its server.
    enum Mode { ModeNone = 0, ModeCreate = 1, ModeUpdateByID = 2, ModeUpdateByGlobalID = 3 };

    static constexpr quint32 kNewServerLogPageSize = 800;

    CServerListModel(int filter, const QString& scope, QObject* parent = nullptr);

    static int serverTypeOf(const CTransferUrl& url);
    static QString typeName(int type);
    static bool isTypeEnabled(int type);
    static QString defaultServerName();

    bool serverTestRunning() const { return m_ServerTestsRunning > 0; }
    uint usableServerCount() const { return m_UsableServerCount; }

    Q_INVOKABLE QString getServerDisplayTypeName(CServerListModel::ServerType type) const { return typeName(type); }
    Q_INVOKABLE bool isEnabled(CServerListModel::ServerType type) const { return isTypeEnabled(type); }
    Q_INVOKABLE bool canCreateWebDAVServer() const;
    Q_INVOKABLE bool canCreatePersonalServer() const;
    Q_INVOKABLE bool canImportServer() const;
    Q_INVOKABLE bool canExportServer() const { return true; }
    Q_INVOKABLE void deleteServer(const CModelData& item);
    Q_INVOKABLE void setDefaultServer(const CModelData& item);
    Q_INVOKABLE QVariantMap getServerDataByUrl(const QByteArray& serverGlobalID, const CTransferUrl& url) const;

    Q_INVOKABLE void createOrUpdateWebDAVServer(const QVariant& var, const QString& userName, const QString& password,
        const QString& url, const QString& startDir);
    Q_INVOKABLE void createOrUpdatePersonalServer(
        const QVariant& var, const QString& password, const QString& host, uint port);
    Q_INVOKABLE void importServer(const QString& fileName);
    Q_INVOKABLE void exportServer(uint id, const QString& filePathAndName, bool asCompanyDepot);
    Q_INVOKABLE void informDepotOwner(const CModelData& item);

    // The URLs the two create-or-update operations make of their fields; an
    // invalid URL when the fields make none.
    static CTransferUrl makeWebDAVUrl(
        const QString& userName, const QString& password, const QString& url, const QString& startDir);
    static CTransferUrl makePersonalServerUrl(const QString& password, const QString& host, uint port);
    // Whether a server may be made from the URL: WebDAV or personal type,
    // http or https, a host and a port in 1 to 65535 when one is given.
    static bool isUsableServerUrl(const CTransferUrl& url);
    // The mode an identifier selects; ModeNone also for an empty name, ID 0
    // or an empty global ID.
    static Mode modeOf(const QVariant& var);

    // Queues the storage message to a depot's owner and tells the user: in
    // the Space form about the Space localSpaceID (second: its ID on the
    // server, third: the host), else about a repository (second: its ID,
    // third: the server). Runs on a worker thread.
    static bool informOwner(
        const QString& ownerName, const QString& second, const QString& third, bool spaceForm, quint32 localSpaceID);

    using CDataListModel::dataSort;
    void dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const override;
    void dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const override;
    // The default server leads, whatever the sort.
    bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const override;
    bool isSameRow(const CModelData& a, const CModelData& b, int sortRole) const override;
    bool reusesFetchOrder() const override { return false; }

public slots:
    bool onNewData(const CFetchResult& fetchResult) override;
    void onDeleteServerConfirmation(CAlertResponse response);

signals:
    void serverTestRunningChanged();
    void usableServerCountChanged(uint count);
    void serverCreatedOrUpdated();

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;

private:
    struct SServerChange
    {
        Mode mode = ModeNone;
        QString name;
        quint32 serverID = 0;
        QByteArray globalID;
        CTransferUrl url;
    };
    void createOrUpdateServer(const QVariant& var, const CTransferUrl& url);
    void startServerTest(const SServerChange& change);
    void onServerTestFinished(const SServerChange& change, int status, const QString& message);
    void storeServerChange(const SServerChange& change);
    void setTestRunning(bool started);
    static void showOkAlert(const QString& title, const QString& text);
    static void showChangeFailed(Mode mode, const QString& detail);
    static void showImportFailed(const QString& fileName);

    int m_ServerTestsRunning = 0;
    uint m_UsableServerCount = 0;
};

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>

#include "CPath.h"
#include "misc/CTransferUrl.h"

class CXMLReader;
class QDomElement;
class QSqlQuery;
class QXmlStreamWriter;

// A hosting server account of the current login (a depot) on which the user
// may create Spaces: one row of tbl_server, or a temporary record (ID 0) read
// from a server access file or a backup element. It also holds the server's
// lock: a recursive mutex with its depth and the place of the last locker.
// Callers hold the lock while they change the record.
class CServer : public QObject
{
public:
    enum Flag : quint32 {
        IsCompanyServer = 0x1, // exported as a key file, readable by any user
        IsMyCloudServer = 0x2, // the user's own cloud server
        UseHttpsForPublish = 0x4,
        HttpsUsedByClients = 0x8
    };
    // The bits an access file or backup element never sets: they say how this
    // device came by the server, not what the server is.
    static constexpr quint32 kLocalFlags = IsCompanyServer | IsMyCloudServer;
    // The creation time in an access file and a backup, always UTC.
    static const char* const kTimeFormat;

    explicit CServer(quint32 serverID = 0, bool ownCloudServer = false);
    ~CServer() override;
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    quint32 getServerID() const { return m_ServerID; }

    // Recursive per thread, exclusive between threads.
    void lock(const char* file, int line);
    void unlock();
    int lockDepth() const { return m_LockDepth; }

    // ---- The record ----------------------------------------------------------
    // Fills the record from a tbl_server row; false when the stored URL does
    // not decrypt for the logged-in user or is empty.
    bool setServerDetails(const QSqlQuery& row);
    // Changes name and URL in the row and the record, in one transaction. The
    // record changes only when the row did.
    bool setServerParameters(const QString& name, const CTransferUrl& url, bool informMembers);
    bool setServerURL(const CTransferUrl& url, bool informMembers);

    // ---- Server access files and backup elements -----------------------------
    bool exportDataToFile(const CPath& file, bool keyFile);
    // The encrypted document in memory, as exportDataToFile writes it.
    bool exportData(QByteArray& data, bool keyFile);
    bool importAccessFile(const CPath& file);
    bool importAccessData(const QByteArray& data);
    bool readFromElement(const QDomElement& element);
    void writeAccessElements(QXmlStreamWriter& writer) const;
    // Queues the notices of a changed URL for the members of this depot's Spaces.
    void informMembersOfServerChange();

    QString getServerName() const { return m_ServerName; }
    QByteArray getServerGlobalID() const { return m_ServerGlobalID; }
    QString getOwnerName() const { return m_OwnerName; }
    // The owner as the address book names him; empty without an owner.
    QString getOwnerDisplayName() const;
    QDateTime getCreationTime() const { return m_CreationTime; }
    CTransferUrl getServerURL() const { return m_Url; }
    quint32 getRepositoryID() const { return m_RepositoryID; }
    QString getContractNumber() const { return m_ContractNumber; }
    QString getPublicKeyID() const { return m_PublicKeyID; }
    quint32 getServerFlags() const { return m_Flags; }
    quint32 getLogPageSize() const { return m_LogPageSize; }

    // The stored form of a URL for the user: its full text encrypted; false
    // without a user name or when the crypter fails.
    static bool encryptURL(const QString& userName, const CTransferUrl& url, QByteArray& out);

private:
    enum class ECrypter { User, StaticMaster };
    bool importWith(const QByteArray* data, const CPath* file);
    bool readAccessDocument(CXMLReader& reader);
    void takeOverURL(const QByteArray& utf8);
    void checkRepositoryInvariant() const;
    static QString ownerPart(const QString& text);
    static QDateTime parseTime(const QString& text);

    quint32 m_ServerID;
    QRecursiveMutex m_Mutex;
    int m_LockDepth = 0; // changed only by the holder
    const char* m_LockFile = nullptr;
    int m_LockLine = 0;

    QString m_ServerName;
    QByteArray m_ServerGlobalID;
    QString m_OwnerName;
    QDateTime m_CreationTime;
    CTransferUrl m_Url;
    quint32 m_RepositoryID = 0;
    QString m_ContractNumber;
    QString m_PublicKeyID;
    quint32 m_Flags = 0;
    quint32 m_LogPageSize = 0;
};

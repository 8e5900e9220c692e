#pragma once

#include <QByteArray>
#include <QString>

#include "misc/CTransferUrl.h"

class CRegistrationData;
class CXMLReader;

// The requests that go to the hosting service of a hosting server in the
// registration envelope: the Space statistics of a device and the creation
// of a new Space. Stateless: each call makes, uses and drops its transport
// and blocks the calling worker thread until the reply is in.
class CHosting
{
public:
    static const char kEmptyStatistics[];
    static const char kServicePath[];

    struct NewSpace
    {
        qint64 deviceId = 0;
        QString email;
        QString language;
        QString userName;
        qint64 userId = 0;
        QString regServerName; // of the device key; empty: the login's
        qint64 repositoryId = 0;
        QString contract;
        QString password;
        QString title;
        quint64 sizeEstimate = 0;
    };

    // The login whose data and keys the requests use (default: the process-wide one).
    explicit CHosting(CRegistrationData* login = nullptr);

    int sendCommand(const QString& serverKeyName, const char* command, const CTransferUrl& url,
                    const QByteArray& body, const QString& passPhrase, QString* replyText, CXMLReader* reader,
                    int timeoutMs);
    int sendClearCommand(const QString& page, const char* command, const CTransferUrl& url, const QByteArray& body,
                         QString* replyText, CXMLReader* reader, int timeoutMs);
    // Asks the hosting service (at its service URL) for the name of the key
    // its requests are sealed with; a registration result code.
    int askServerName(const CTransferUrl& serviceUrl, QString* serverName);
    // The statistics reply text; empty on failure. Fills an empty server name.
    QString getSpaceStatistic(QString& serverName, CTransferUrl url, const QString& spaceList, int deviceId);
    int buildNewSpaceRequest(const CTransferUrl& url, const NewSpace& space, const QString& serverKeyName,
                             QString* replyText);
    // The same with the path of the URL replaced.
    static CTransferUrl withPath(const CTransferUrl& url, const QString& path);
    // Answers the transfer layer's statistics and Space-creation requests for
    // a login (default: the process-wide one).
    static void registerHook(CRegistrationData* login = nullptr);

private:
    CRegistrationData* m_Login;
    // Set while a request for a service the server may leave out is made.
    bool m_OptionalService = false;
};

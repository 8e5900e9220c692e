#pragma once

#include <QString>

// The parameters with which a connection of one driver type is opened; one
// set per driver type for the whole process.
class CDBConnectOptions
{
public:
    CDBConnectOptions() = default;
    virtual ~CDBConnectOptions() = default;

    // A copy of the options of the type; a type without an entry first gets
    // makeDefault() stored.
    static CDBConnectOptions get(int driverType);
    // Stores the options of the type, replacing what was there.
    static void set(int driverType, const CDBConnectOptions& options);
    // Forgets every stored set (the next get() stores defaults again).
    static void resetAll();
    static CDBConnectOptions makeDefault(int driverType);

    // The SQLite connect-options text for a temporary directory.
    static QString sqliteConnectOptions(const QString& tempDirectory);
    // Default SQLite file and temporary directory used by makeDefault().
    static void setSqliteDefaults(const QString& databaseFile, const QString& tempDirectory);

    QString m_DatabaseName;
    QString m_HostName;
    QString m_UserName;
    QString m_Password;
    QString m_ConnectOptions;
    int m_Port = -1;
};

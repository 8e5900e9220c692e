#pragma once

#include <QObject>
#include <QString>

// Starts and stops the file-system side of the database: the folder in which
// SQLite keeps its temporary files ("sqltemp" in the data directory), and on
// stop every per-thread connection is dropped and that folder removed.
class CDataBase : public QObject
{
    Q_OBJECT

public:
    CDataBase();
    ~CDataBase() override;

    // Points the database at a data directory: the database file
    // "quillmere.sqlite" and the temporary folder "sqltemp" in it. Called by
    // the start-up before the first connection (tests pass their own folder).
    static void configure(const QString& dataDirectory);
    static QString databaseFileName();
    static QString databaseFilePath();
    static QString sqlTempPath();

    // Makes the data folder and the database file private to the user
    // (creating them when missing), then removes a leftover temporary folder
    // and creates it again. False when a folder or the file cannot be made.
    bool startUp();
    // The data folder, the database file and its companions for the user
    // alone; true without a data folder configured.
    static bool prepareFiles();
    // Drops every connection and removes the temporary folder; always true.
    bool shutDown();

    QString tempDirectory() const { return m_TempDirectory; }

private:
    QString m_TempDirectory;
};

CDataBase* dataBase();
bool dataBaseExists();

#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include "CPath.h"

class QuaZip;

// Writes files and whole folder trees into zip archives on the caller's
// thread: every folder and file becomes an entry named by its path relative
// to the parent of its source, contents are copied in chunks of at most
// 4 MiB, progress is reported after each entry, and abort() from any thread
// ends the running zip at the next chunk.
class CZipper : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kChunkSize = 4194304;

    CZipper();
    ~CZipper() override;

    bool zip(const QList<CPath>& sources, const CPath& target, bool append, const QString& password);
    bool zip(const CPath& source, const CPath& target, bool append, const QString& password);

    // Under the state mutex: the abort flag, or the calling thread is a
    // program thread that is being stopped.
    bool isAborted() const;
    // True when not aborted; otherwise the abort is consumed (one abort()
    // ends one zip), error(0) emitted and false returned.
    bool checkAborted();

    // Queues a job for processZipJobs().
    void addZipJob(const CPath& source, const CPath& target);

signals:
    void error(uint errorCode);
    void jobsStarted();
    void jobsFinished();
    void zipStarted();
    void zipFinished();
    void zipProgress(uint total, uint actual, qlonglong bytes, QString fileName);
    void unzipStarted();
    void unzipFinished();
    void unzipProgress(uint total, uint actual, qlonglong bytes, QString fileName);

public slots:
    void processZipJobs();
    void abort();

private:
    bool fail(QuaZip* archive);
    bool writeDir(QuaZip& archive, const QString& entry);
    bool writeFile(QuaZip& archive, const QString& entry, const QString& sourceFile, const QString& password);

    mutable QRecursiveMutex m_StateMutex; // guards m_Aborted
    bool m_Aborted = false;
    bool m_ErrorEmitted = false; // within the running zip
    QMap<QString, QString> m_Jobs; // source path -> target zip path
    QMutex m_JobMutex; // held while processZipJobs() runs
};

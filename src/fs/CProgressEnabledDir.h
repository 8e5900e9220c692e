#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

#include "CDir.h"

// A folder whose long copies and removals report progress: size() records the
// entries that match the patterns, and each processed entry moves the
// progress towards their number.
class CProgressEnabledDir : public QObject, public CDir
{
    Q_OBJECT

public:
    explicit CProgressEnabledDir(const CPath& path, QObject* parent = nullptr);
    ~CProgressEnabledDir() override;

    // Bytes of the files whose path matches one of the wildcard patterns (all
    // files for an empty list); -1 when the walk was interrupted.
    qint64 size(const QStringList& patterns, Filters filters, bool recursive);

signals:
    void progress(int current, int max, QString path);

protected:
    void entryProcessed(const QString& path) override;

private:
    QSet<QString> m_PendingPaths;
    int m_Total = 0;
};

#pragma once

#include <QList>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QString>

#include "CPath.h"

// Names inside a Space that never take part in synchronisation: the
// program's hidden folder, trash and metadata of other systems, office lock
// and temporary files, Windows short names, the temporary file a crash may
// leave behind a file copy, plus the user's own patterns.
class CFSFilter
{
public:
    CFSFilter();
    virtual ~CFSFilter();

    // One case-insensitive expression; false (logged) when it is invalid.
    bool addFilter(const QString& pattern);
    // Several under one write lock; stops at the first invalid one.
    bool addFilter(const QList<QRegularExpression>& expressions);
    // Adds the expressions of a filter file; nothing is removed.
    bool loadFilterFile(const CPath& path);
    // Whether the "/"-rooted path inside its Space is to be ignored.
    bool match(const CPath& path) const;
    // The same for the path's text ("/a/b").
    bool match(const QString& pathText) const;

    static QString invalidExpressionMessage(const QRegularExpression& expression);

private:
    void addDefaultFilters();
    // After a change of m_Expressions, under the write lock.
    void rebuildCombinedLocked();

    // Guarded by m_Lock.
    QList<QRegularExpression> m_Expressions;
    // The expressions as one alternation, matched once per path, and those
    // that cannot join it (other options, back references).
    QRegularExpression m_Combined;
    QList<QRegularExpression> m_Separate;
    mutable QReadWriteLock m_Lock;
};

// The process-wide filter with the built-in expressions and the user's file.
CFSFilter* fsFilter();
bool fsFilterExists();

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

    // Expressions joined into one alternation, matched once per text, and
    // those that cannot join it (other options, back references).
    struct Alternation
    {
        QRegularExpression joined;
        QList<QRegularExpression> separate;

        static Alternation of(const QList<QRegularExpression>& expressions);
        bool isEmpty() const { return joined.pattern().isEmpty() && separate.isEmpty(); }
        bool matches(const QString& text) const;
    };
    // What a walk over many folders needs to match names without the whole
    // path (CFSFilterCache), taken together under the read lock.
    struct Parts
    {
        // Every expression, as match() uses them.
        Alternation all;
        // The expressions added after the built-in ones (the user's).
        Alternation added;
        // The built-in expressions except the one that holds only at the
        // root: below a folder whose names none of them can reach across
        // (reachingFolder) and for a name without "~" or a line break,
        // these answer for "/" + name as for the whole path.
        Alternation builtInNames;
        // A folder name some built-in expression may match across or below:
        // paths under such a folder are matched whole.
        QRegularExpression reachingFolder;
    };
    Parts parts() const;
    // Whether a built-in expression may match a name together with its
    // folder's names ("~" of short names, line breaks).
    static bool nameReachesFolder(const QString& name);

private:
    void addDefaultFilters();
    // After a change of m_Expressions, under the write lock.
    void rebuildCombinedLocked();

    // Guarded by m_Lock.
    QList<QRegularExpression> m_Expressions;
    Alternation m_All;
    Alternation m_Added;
    mutable QReadWriteLock m_Lock;
};

// The process-wide filter with the built-in expressions and the user's file.
CFSFilter* fsFilter();
bool fsFilterExists();

#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QWeakPointer>

#include "CPath.h"

class CSpace;

// The hidden cache folder ".tmp$" in a Space root: files that the engine
// removes from the folder are moved here under their version's global ID, so
// that a restore of the same version takes them back instead of fetching the
// content again. "current" is the live generation; dropped generations are
// renamed "invalid", "invalid_1", ... and deleted by the clean-up task.
// Every write goes through the real folders below the Space root: a link
// planted at any level is refused, never followed.
class CSpaceFileCache : public QObject
{
    Q_OBJECT

public:
    explicit CSpaceFileCache(const QSharedPointer<CSpace>& space);
    ~CSpaceFileCache() override;

    static const QString kCacheRootName; // ".tmp$"
    static const QString kCurrentName; // "current"

    CPath getCacheRoot(bool create);
    CPath getCurrentPath(bool create);
    // Never creates anything; empty for an unusable version ID.
    CPath getVersionPath(const QByteArray& versionGlobalID) const;

    bool putFile(const CPath& source, const QByteArray& versionGlobalID);
    bool takeFile(const QByteArray& versionGlobalID, const CPath& target);
    bool containsFile(const QByteArray& versionGlobalID);
    bool removeCache();
    bool removeInvalidFolders();
    bool invalidate();

    bool belongsTo(const CSpace* space) const;

private:
    CPath spaceRoot() const;
    CPath cacheRootPath() const;
    // Makes the folder (under the Space root, never through a link) and
    // gives it the hidden attribute.
    bool makeHiddenDir(const CPath& folder);
    // Whether path is a real folder below the Space root (not a link).
    bool isRealDir(const CPath& path) const;

    QWeakPointer<CSpace> m_Space;
    const CSpace* m_SpaceObject;
    QMutex m_Mutex;
};

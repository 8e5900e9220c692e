/*
 * Maps absolute paths of one space onto its tree of folders, which works with paths relative to
 * the root and ending in '/'. The tree is created by the first addFolderPath; until then lookups
 * find nothing. Changes are gathered in the caller's notice list.
 */
#include "SpaceObject.h"

#include "CShellExtLog.h"

SpaceObject::SpaceObject(int id, std::string root)
    : m_Id(id), m_Root(std::move(root))
{
}

// The character after the root must be '/' or the end: "/home/a" contains "/home/a/b" but not
// "/home/ab".
bool SpaceObject::containsPath(const std::string& path) const
{
    return path.size() >= m_Root.size() && path.compare(0, m_Root.size(), m_Root) == 0
        && (path.size() == m_Root.size() || path[m_Root.size()] == '/');
}

// With root "/s", "/s/x" gives "x/", while "/s" and "/s/" give an empty text. The path is taken to
// lie in the space; that is not checked here.
std::string SpaceObject::relativeOf(const std::string& folderPath) const
{
    if (folderPath.size() <= m_Root.size() + 1)
        return std::string();
    std::string relative = folderPath.substr(m_Root.size() + 1);
    if (relative.back() != '/')
        relative += '/';
    return relative;
}

FolderObject* SpaceObject::findFolder(const std::string& path) const
{
    const size_t slash = path.rfind('/');
    if (!m_RootFolder || slash == std::string::npos || slash + 1 <= m_Root.size())
        return nullptr;
    // Passes the parent folder with its slash: for root "/s", "/s/x/f" gives "x/" and "/s/f" an
    // empty text. The root's own path has returned above.
    return m_RootFolder->findFolder(path.substr(m_Root.size() + 1, slash - m_Root.size()));
}

FolderObject* SpaceObject::addFolderPath(const std::string& folderPath)
{
    if (!m_RootFolder)
        m_RootFolder = std::make_unique<FolderObject>("/", eOverlaySynced, 0);
    return m_RootFolder->addFolderPath(relativeOf(folderPath));
}

void SpaceObject::setSyncingForPath(const std::string& folderPath, bool add, CNoticeList& notices)
{
    if (!m_RootFolder) {
        // Taking a mark away without a tree has nothing to undo and stays silent; only adding one
        // is logged.
        if (add)
            CShellExtLog::message(CShellExtLog::eError, "Setting Sync for path \"%s\" in space with no root.",
                                  folderPath.c_str());
        return;
    }
    m_RootFolder->setSyncingForPath(m_Root, relativeOf(folderPath), add, notices);
}

void SpaceObject::checkOverlays(const CFolderExists& exists, CNoticeList& notices)
{
    if (m_RootFolder)
        m_RootFolder->checkOverlayCount(m_Root, eOverlayNotSynced, exists, notices);
}

void SpaceObject::clearOverlays(CNoticeList& notices) const
{
    // The root is noticed even when no tree was ever built.
    notices.push_back(m_Root);
    if (m_RootFolder)
        m_RootFolder->clearOverlays(m_Root, notices);
}

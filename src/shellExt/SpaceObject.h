#pragma once

#include <memory>
#include <set>
#include <string>

#include "FolderObject.h"

// One Space as the program reports it: its root folder (no trailing '/'),
// the cached tree below it and the file ids the file manager asked about.
class SpaceObject
{
public:
    SpaceObject(int id, std::string root);

    int id() const { return m_Id; }
    const std::string& root() const { return m_Root; }
    void setRoot(const std::string& root) { m_Root = root; }
    FolderObject* rootFolder() const { return m_RootFolder.get(); }

    // The root is the path or a folder above it (exact bytes).
    bool containsPath(const std::string& path) const;
    // The node of the folder holding the path's last component, or none.
    FolderObject* findFolder(const std::string& path) const;
    // The node of a folder path of this Space, made as needed.
    FolderObject* addFolderPath(const std::string& folderPath);
    void setSyncingForPath(const std::string& folderPath, bool add, CNoticeList& notices);
    void checkOverlays(const CFolderExists& exists, CNoticeList& notices);
    // The root and every cached entry below it.
    void clearOverlays(CNoticeList& notices) const;

    bool m_Stale = false;
    std::set<int> m_AskedIds;

private:
    // The folder path relative to the root ("" for the root, else "a/b/").
    std::string relativeOf(const std::string& folderPath) const;

    int m_Id;
    std::string m_Root;
    std::unique_ptr<FolderObject> m_RootFolder;
};

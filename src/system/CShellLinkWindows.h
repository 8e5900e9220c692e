#pragma once

#include <QString>

#include "CPath.h"

// Writes shortcuts. On Linux a shortcut written into the Links folder becomes
// a line of the GTK bookmarks file; anywhere else (the autostart folder among
// them) it becomes a desktop entry "<name>.desktop" beside the given
// "<name>.lnk" path. An existing shortcut of the same name is replaced.
class CShellLinkWindows
{
public:
    CShellLinkWindows() = default;
    virtual ~CShellLinkWindows();

    void setArguments(const QString& arguments) { m_Arguments = arguments; }
    void setIconPath(const CPath& iconPath) { m_IconPath = iconPath; }
    void setTarget(const CPath& target) { m_Target = target; }
    // 0 maximised, 1 minimised without activation, any other value normal.
    void setShowState(int showState) { m_ShowState = showState; }
    void setWorkingDirectory(const CPath& workingDirectory) { m_WorkingDirectory = workingDirectory; }

    QString arguments() const { return m_Arguments; }
    CPath iconPath() const { return m_IconPath; }
    CPath target() const { return m_Target; }
    int showState() const { return m_ShowState; }
    CPath workingDirectory() const { return m_WorkingDirectory; }

    bool createShortCut(const CPath& fileName);

    // The desktop entry that createShortCut writes for a shortcut path.
    static CPath desktopEntryPath(const CPath& fileName);

private:
    bool writeBookmark(const CPath& fileName);
    bool writeDesktopEntry(const CPath& fileName);

    QString m_Arguments;
    CPath m_IconPath;
    CPath m_Target;
    int m_ShowState = 2;
    CPath m_WorkingDirectory;
};

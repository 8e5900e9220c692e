#pragma once

#include <array>

#include <KOverlayIconPlugin>

#include "ShellExtNoticeQueue.h"

class FileContextMenuExt;

// The file manager's overlays of Space files: the emblem of the first of
// the three overlay handlers (by priority) that claims a local path. The
// extension's notices arrive queued on the object's thread, so the file
// manager asks again without ever waiting for the program. The file
// manager takes the plugin's root object as the overlay plugin itself (no
// factory): it casts what QPluginLoader gives to KOverlayIconPlugin.
class CShellExtOverlayPlugin : public KOverlayIconPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kde.KOverlayIconPlugin" FILE "overlayicon.json")

public:
    explicit CShellExtOverlayPlugin(QObject* parent = nullptr);
    ~CShellExtOverlayPlugin() override;

    QStringList getOverlays(const QUrl& item) override;

private slots:
    void onPathsChanged(const QStringList& paths);

private:
    std::array<FileContextMenuExt*, 3> m_Handlers {};
    ShellExtNoticeQueue m_Notices;
};

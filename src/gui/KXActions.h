#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>

class CScreenManager;
class QAction;

// The program's shared actions: the tray menu and the window lead through
// them to the same screen-manager slots and signals. Made on first request;
// the Space actions (create, invitations, activities, address book,
// settings, invite) are enabled only while the GUI is enabled. GUI thread.
class KXActions : public QObject
{
    Q_OBJECT

public:
    enum EAction {
        eOpen = 0,
        eStatus = 1,
        eUploadInfo = 2,
        eDownloadInfo = 3,
        eCreateSpace = 4,
        eShowInvitations = 5,
        eShowActivities = 6,
        eShowAddressBook = 7,
        eShowSettings = 8,
        eInviteMember = 9,
        eQuit = 10,
    };

    static KXActions* instance();
    ~KXActions() override;

    // The action of that index, made and initialised on the first request.
    QAction* action(int index);
    // Whether the action exists already (without making it).
    QAction* existingAction(int index) const { return m_Actions.value(index); }
    // The actions that lead to the screen manager's slots and signals.
    void connectToScreenManager(CScreenManager* screens);

private slots:
    void onGUIStateChanged();

private:
    KXActions();
    void initAction(int index, QAction* action) const;
    static bool guiEnabled();

    QMap<int, QAction*> m_Actions;
};

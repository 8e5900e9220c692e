/*
 * Keeps one QAction per index in a map, made by action() on the first request and shared by
 * whoever asks again. initAction() gives a new action its text and its first enabled state; from
 * then on onGUIStateChanged() follows the screen manager's signal for the actions that exist.
 * connectToScreenManager() creates the actions it links, so it may run before a menu is built.
 */
#include "KXActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QMutexLocker>

#include "CAssertText.h"
#include "CGlobal.h"
#include "gui/CScreenManager.h"

namespace {

// Relies on the order of EAction: the values 4 (eCreateSpace) to 9 (eInviteMember) count as Space
// actions, while eOpen (0) and eQuit (10) stay outside and are never disabled here. A new Space
// action has to be numbered inside that range.
bool isSpaceAction(int index)
{
    return index >= KXActions::eCreateSpace && index <= KXActions::eInviteMember;
}

} // namespace

KXActions* KXActions::instance()
{
    static QMutex s_Mutex;
    static KXActions* s_Instance = nullptr;
    QMutexLocker lock(&s_Mutex);
    if (!s_Instance) {
        s_Instance = new KXActions;
        // The first request may come from another thread; the object is then moved to the
        // application's thread, where its queued slots run.
        if (QCoreApplication::instance())
            s_Instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return s_Instance;
}

KXActions::KXActions()
{
    const bool connected = connect(CScreenManager::instance(), &CScreenManager::guiStateChanged, this,
                                   &KXActions::onGUIStateChanged);
    KX_ASSERT_TEXT(connected, "connect_result");
}

KXActions::~KXActions()
{
    // The actions are made without a parent, so the map is their only owner here.
    qDeleteAll(m_Actions);
}

QAction* KXActions::action(int index)
{
    if (QAction* existing = m_Actions.value(index))
        return existing;
    auto* created = new QAction;
    initAction(index, created);
    m_Actions.insert(index, created);
    return created;
}

bool KXActions::guiEnabled()
{
    return CScreenManager::instance()->guiState() == CScreenManager::GUIEnabled;
}

void KXActions::initAction(int index, QAction* action) const
{
    // The informative lines: bold, not clickable.
    auto makeInfoLine = [action](const QString& text, bool visible) {
        action->setText(text);
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        action->setEnabled(false);
        action->setVisible(visible);
    };
    switch (index) {
    case eOpen: {
        QString name = KXActions::tr("Quillmere");
        // A single '&' in a menu text marks the shortcut letter, so one in the name is doubled to
        // be shown. This is done before the name is inserted, which leaves the '&' of "&Open"
        // working.
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        action->setText(KXActions::tr("&Open %1").arg(name));
        break;
    }
    case eStatus:
        makeInfoLine(KXActions::tr("Retrieving Status..."), true);
        break;
    case eCreateSpace:
        action->setText(KXActions::tr("&Create Space", "SPACEFOLDER"));
        break;
    case eShowInvitations:
        action->setText(KXActions::tr("Show &Invitations"));
        break;
    case eShowActivities:
        action->setText(KXActions::tr("Show &Activities"));
        break;
    case eShowAddressBook:
        action->setText(KXActions::tr("Show Address Book"));
        break;
    case eShowSettings:
        action->setText(KXActions::tr("Show &Settings"));
        break;
    case eInviteMember:
        action->setText(KXActions::tr("Invite &Member"));
        break;
    case eQuit:
        action->setText(KXActions::tr("&Quit"));
        break;
    // Also reached by eUploadInfo and eDownloadInfo: they begin as empty, hidden lines.
    default:
        makeInfoLine(QString(), false);
        break;
    }
    // A state change before this action existed could not reach it, so the current state is read
    // at creation.
    if (isSpaceAction(index))
        action->setEnabled(guiEnabled());
}

void KXActions::onGUIStateChanged()
{
    const bool enabled = guiEnabled();
    for (auto it = m_Actions.cbegin(); it != m_Actions.cend(); ++it)
        if (isSpaceAction(it.key()))
            it.value()->setEnabled(enabled);
}

void KXActions::connectToScreenManager(CScreenManager* screens)
{
    using Target = void (CScreenManager::*)();
    const struct
    {
        int index;
        Target target;
    } tbl_targets[] = {
        {eOpen, &CScreenManager::onRestoreApplicationWindow},
        {eCreateSpace, &CScreenManager::onCreateSpaceAction},
        {eShowInvitations, &CScreenManager::showInvitations},
        {eShowActivities, &CScreenManager::showActivities},
        {eShowAddressBook, &CScreenManager::showAddressBook},
        {eShowSettings, &CScreenManager::showSettings},
        {eQuit, &CScreenManager::onShutDownApplication},
    };
    bool connected = true;
    for (const auto& entry : tbl_targets) {
        QAction* shared = action(entry.index);
        // Once per manager, however often this runs.
        disconnect(shared, &QAction::triggered, screens, entry.target);
        // '&=' does not short-circuit: after one failed connection the remaining entries are still
        // connected.
        connected &= bool(connect(shared, &QAction::triggered, screens, entry.target));
    }
    KX_ASSERT_TEXT(connected, "connect_result");
}

#include "CGuiContext.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlFileSelector>
#include <QtQml>

#include "CGlobal.h"
#include "CStringHelper.h"
#include "api/CHttpApiSignals.h"
#include "app/CStartUp.h"
#include "app/CTranslations.h"
#include "app/CUpdateInfo.h"
#include "core/CTrashStatusCache.h"
#include "gui/CCacheContext.h"
#include "gui/CCurrentUser.h"
#include "gui/CEffectImageProvider.h"
#include "gui/CKeyboardHelper.h"
#include "gui/CMobileApplicationState.h"
#include "gui/CMobileGuiStartUp.h"
#include "gui/CNativeActivityIndicator.h"
#include "gui/CNativeDateTimePicker.h"
#include "gui/CNativeFileExport.h"
#include "gui/CNativeHelper.h"
#include "gui/CNativeMediaPicker.h"
#include "gui/CNativeWebView.h"
#include "gui/CQrcHelper.h"
#include "gui/CScreenLockManager.h"
#include "gui/CScreenManager.h"
#include "gui/CSettingsContext.h"
#include "gui/CSupportPage.h"
#include "gui/CSystemTray.h"
#include "gui/CThumbnailProvider.h"
#include "gui/CUrlHelper.h"
#include "gui/CUserRights.h"
#include "models/CAbstractListModel.h"
#include "models/CAddressListModel.h"
#include "models/CInvitationListModel.h"
#include "models/CInviteNewMemberListModel.h"
#include "models/CServerListModel.h"
#include "models/CUserListModel.h"
#include "models/CTransferActivityListModel.h"
#include "models/CAlertRequest.h"
#include "models/CChoiceRequest.h"
#include "models/CErrorList.h"
#include "models/CFileBrowser.h"
#include "models/CFileCommentListModel.h"
#include "models/CGuiEventsFinishedTriggerManager.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeChoice.h"
#include "models/CSpaceFileListModel.h"
#include "models/CSpaceListModel.h"
#include "models/CProxySettings.h"
#include "models/CVersionListModel.h"

namespace {

QString uncreatable(const char* type)
{
    return QStringLiteral("Error! Can't create type %1!").arg(QLatin1String(type));
}

} // namespace

CGuiContext::CGuiContext() = default;

CGuiContext::~CGuiContext() = default;

CGuiContext::RendererFlags CGuiContext::rendererFlags(const QStringList& arguments)
{
    RendererFlags flags;
    for (const QString& argument : arguments.mid(1))
        if (argument.compare(QLatin1String("--device=softwarecontext"), Qt::CaseInsensitive) == 0) {
            flags.softwareRendering = flags.quick2DRenderer = true;
            return flags;
        }
    if (qEnvironmentVariable("QT_OPENGL").compare(QLatin1String("software"), Qt::CaseInsensitive) == 0)
        flags.softwareRendering = true;
    if (qEnvironmentVariable("QMLSCENE_DEVICE").compare(QLatin1String("softwarecontext"), Qt::CaseInsensitive) == 0)
        flags.softwareRendering = flags.quick2DRenderer = true;
    // QT_QUICK_BACKEND is not asked: the program draws in software wherever
    // it runs, and that backend still hosts the web engine's views (they
    // composite into it), so it is no reason to leave the web pages out.
    return flags;
}

void CGuiContext::setUpEngine(QQmlEngine* engine, const RendererFlags& flags)
{
    auto* selector = new QQmlFileSelector(engine, engine);
    selector->setExtraSelectors({QStringLiteral("desktop")});
    QQmlContext* root = engine->rootContext();
    root->setContextProperty(QStringLiteral("_isDevice"), false);
    root->setContextProperty(QStringLiteral("_softwareRenderingEnabled"), flags.softwareRendering);
    root->setContextProperty(QStringLiteral("_quick2DRendererEnabled"), flags.quick2DRenderer);
    addImageProviders(engine);
}

void CGuiContext::addImageProviders(QQmlEngine* engine)
{
    // The engine owns its providers.
    if (!engine->imageProvider(QStringLiteral("thumbnail")))
        engine->addImageProvider(QStringLiteral("thumbnail"), new CThumbnailProvider);
    if (!engine->imageProvider(QStringLiteral("effect")))
        engine->addImageProvider(QStringLiteral("effect"), new CEffectImageProvider(engine));
}

// The QML files, the kit and its pictures are resources of this static
// library: they are registered by hand.
static void initQmlResource()
{
    Q_INIT_RESOURCE(qml);
    Q_INIT_RESOURCE(kit);
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(controls);
    Q_INIT_RESOURCE(nativeviews);
}

void CGuiContext::registerTypes()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    initQmlResource();
    qmlRegisterUncreatableType<CScreenManager>("com.quillmere.screenmanager", 1, 0, "ScreenManager",
                                               uncreatable("ScreenManager"));
    qmlRegisterUncreatableType<CAbstractListModel>("com.quillmere.abstractlistmodel", 1, 0, "AbstractListModel",
                                                   uncreatable("AbstractListModel"));
    qmlRegisterUncreatableType<CTransferActivityListModel>("com.quillmere.activitylistmodel", 1, 0,
                                                           "ActivityListModel", uncreatable("ActivityListModel"));
    qmlRegisterUncreatableType<CSpaceFileListModel>("com.quillmere.spacefilelistmodel", 1, 0, "CSpaceFileListModel",
                                                    uncreatable("CSpaceFileListModel"));
    qmlRegisterUncreatableType<CFileListModel>("com.quillmere.filelistmodel", 1, 0, "FileListModel",
                                               uncreatable("FileListModel"));
    qmlRegisterUncreatableType<CSpaceListModel>("com.quillmere.spacelistmodel", 1, 0, "SpaceListModel",
                                                uncreatable("SpaceListModel"));
    qmlRegisterUncreatableType<CInvitationListModel>("com.quillmere.invitationlistmodel", 1, 0, "InvitationListModel",
                                                     uncreatable("InvitationListModel"));
    qmlRegisterUncreatableType<CUserListModel>("com.quillmere.userlistmodel", 1, 0, "UserListModel",
                                               uncreatable("UserListModel"));
    qmlRegisterUncreatableType<CAddressListModel>("com.quillmere.addresslistmodel", 1, 0, "AddressListModel",
                                                  uncreatable("AddressListModel"));
    qmlRegisterUncreatableType<CServerListModel>("com.quillmere.serverlistmodel", 1, 0, "ServerListModel",
                                                 uncreatable("ServerListModel"));
    qmlRegisterType<CNativeAlertDialog>("com.quillmere.nativealertdialog", 1, 0, "NativeAlertDialog");
    qmlRegisterType<CNativeChoice>("com.quillmere.nativechoice", 1, 0, "NativeChoice");
    qmlRegisterType<CNativeActivityIndicator>("com.quillmere.nativeactivityindicator", 1, 0,
                                              "NativeActivityIndicator");
    qmlRegisterType<CNativeDateTimePicker>("com.quillmere.nativedatetimepicker", 1, 0, "NativeDateTimePicker");
    qmlRegisterType<CNativeWebView>("com.quillmere.nativewebview", 1, 0, "NativeWebView");
    qmlRegisterType<CNativeHelper>("com.quillmere.nativehelper", 1, 0, "NativeHelper");
    qmlRegisterType<CNativeFileExport>("com.quillmere.nativefileexport", 1, 0, "NativeFileExport");
    qmlRegisterType<CNativeMediaPicker>("com.quillmere.nativemediapicker", 1, 0, "NativeMediaPicker");
    qRegisterMetaType<CAbstractListModel::SortType>("CAbstractListModel::SortType");
    qRegisterMetaType<CAlertResponse>("CAlertResponse");
    qRegisterMetaType<CChoiceResponse>("CChoiceResponse");
    // The settings screens' own objects and the enumerations they name.
    qmlRegisterType<CUpdateInfo>("com.quillmere.updateInfo", 1, 0, "CUpdateInfo");
    qmlRegisterType<CSupportPage>("com.quillmere.supportPage", 1, 0, "CSupportPage");
    qmlRegisterUncreatableType<CProxyTest>("com.quillmere.proxytest", 1, 0, "ProxyTest", uncreatable("ProxyTest"));
    qmlRegisterUncreatableType<CIniFileSettings>("com.quillmere.inifilesettings", 1, 0, "IniFileSettings",
                                                 uncreatable("IniFileSettings"));
    qRegisterMetaType<CProxyTest::ProxyTestResult>("CProxyTest::ProxyTestResult");
    qRegisterMetaType<CIniFileSettings::TProxySettings>("CIniFileSettings::TProxySettings");
}

void CGuiContext::setObject(QQmlApplicationEngine* engine, const char* name, QObject* object)
{
    engine->rootContext()->setContextProperty(QLatin1String(name), object);
}

CSpaceListModel* CGuiContext::addSpaceModel(QQmlApplicationEngine* engine, const char* contextName, int filters,
                                           int sortSettingsID, bool initialized, CMobileGuiStartUp* startUp)
{
    auto* model = new CSpaceListModel(CSpaceListModel::SpaceFilters(filters), sortSettingsID,
                                      QStringLiteral("space"));
    addListModel(engine, contextName, model, initialized, startUp);
    return model;
}

CSpaceFileListModel* CGuiContext::addSectionModel(QQmlApplicationEngine* engine, const char* contextName, int filters,
                                                  int sortSettingsID, bool initialized, CMobileGuiStartUp* startUp)
{
    auto* model = new CSpaceFileListModel(CSpaceListModel::SpaceFilters(filters), sortSettingsID);
    m_SectionModels.append({QLatin1String(contextName), model});
    adoptModel(engine, contextName, model, initialized, startUp);
    return model;
}

void CGuiContext::adoptModel(QQmlApplicationEngine* engine, const char* contextName, CAbstractListModel* model,
                             bool initialized, CMobileGuiStartUp* startUp)
{
    m_Owned.emplace_back(model);
    if (initialized && startUp) {
        const bool connected = connect(startUp, &CMobileGuiStartUp::initializeDataModels, model,
                                       &CAbstractListModel::init);
        KX_ASSERT(connected);
    }
    setObject(engine, contextName, model);
}

CTransferActivityListModel* CGuiContext::addActivityModel(QQmlApplicationEngine* engine, const char* contextName,
                                                          int sortSettingsID, bool initialized,
                                                          CMobileGuiStartUp* startUp)
{
    auto* model = new CTransferActivityListModel(sortSettingsID);
    m_ActivityModels.append({QLatin1String(contextName), model});
    adoptModel(engine, contextName, model, initialized, startUp);
    return model;
}

CTransferActivityListModel* CGuiContext::activityModel(const QString& contextName) const
{
    for (const auto& entry : m_ActivityModels)
        if (entry.first == contextName)
            return entry.second;
    return nullptr;
}

CSpaceFileListModel* CGuiContext::sectionModel(const QString& contextName) const
{
    for (const auto& entry : m_SectionModels)
        if (entry.first == contextName)
            return entry.second;
    return nullptr;
}

CSpaceListModel* CGuiContext::spaceModel(const QString& contextName) const
{
    if (CSpaceFileListModel* sections = sectionModel(contextName))
        return sections->spaceListModel();
    return qobject_cast<CSpaceListModel*>(listModel(contextName));
}

void CGuiContext::addListModel(QQmlApplicationEngine* engine, const char* contextName, CDataListModel* model,
                               bool initialized, CMobileGuiStartUp* startUp)
{
    m_Owned.emplace_back(model);
    m_ListModels.append({QLatin1String(contextName), model});
    if (initialized && startUp) {
        const bool connected = connect(startUp, &CMobileGuiStartUp::initializeDataModels, model,
                                       &CDataListModel::init);
        KX_ASSERT(connected);
    }
    setObject(engine, contextName, model);
}

CDataListModel* CGuiContext::listModel(const QString& contextName) const
{
    for (const auto& entry : m_ListModels)
        if (entry.first == contextName)
            return entry.second;
    return nullptr;
}

CInvitationListModel* CGuiContext::invitationListModel() const
{
    return qobject_cast<CInvitationListModel*>(listModel(QStringLiteral("_invitationslistmodel")));
}

void CGuiContext::connectCounts(CScreenManager* screens) const
{
    if (CInvitationListModel* invitations = invitationListModel())
        connect(invitations, &CInvitationListModel::unreadInvitationsCountChanged, screens,
                &CScreenManager::onUnreadInvitationsCountChanged);
}

void CGuiContext::connectTray(CSystemTray* tray) const
{
    if (!tray)
        return;
    if (CInvitationListModel* invitations = invitationListModel()) {
        connect(invitations, &CInvitationListModel::unreadInvitationsCountChanged, tray,
                &CSystemTray::onUnreadInvitationsCountChanged);
        tray->onUnreadInvitationsCountChanged(invitations->unreadInvitationsCount());
    }
    if (CTransferActivityListModel* activities = activityModel(QStringLiteral("_activitymodel"))) {
        connect(activities, &CTransferActivityListModel::newActivitiesCountChanged, tray,
                &CSystemTray::onNewActivitiesCountChanged);
        tray->onNewActivitiesCountChanged(activities->newActivitiesCount());
    }
}

void CGuiContext::setUp(QQmlApplicationEngine* engine, CMobileGuiStartUp* startUp)
{
    registerTypes();
    CScreenManager* screens = CScreenManager::instance();
    if (startUp) {
        bool connected = connect(screens, &CScreenManager::introFinished, startUp, &CMobileGuiStartUp::onIntroFinished,
                                 Qt::QueuedConnection);
        connected &= bool(connect(startUp, &CMobileGuiStartUp::booted, screens, &CScreenManager::onApplicationBooted,
                                  Qt::QueuedConnection));
        connected &= bool(connect(startUp, &CMobileGuiStartUp::started, screens,
                                  &CScreenManager::onApplicationStarted, Qt::QueuedConnection));
        connected &= bool(connect(screens, &CScreenManager::quitApplication, startUp, &CMobileGuiStartUp::shutDown,
                                  Qt::QueuedConnection));
        KX_ASSERT(connected);
    }
    auto own = [this](QObject* object) {
        m_Owned.emplace_back(object);
        return object;
    };
    setObject(engine, "_translations", CTranslations::instance());
    setObject(engine, "_screenManager", screens);
    setObject(engine, "_stringhelper", own(new CStringHelper));
    setObject(engine, "_urlhelper", own(new CUrlHelper));
    setObject(engine, "nativeFileExport", own(new CNativeFileExport));
    const int doubleClick = qobject_cast<QApplication*>(QCoreApplication::instance())
        ? QApplication::doubleClickInterval()
        : 400;
    engine->rootContext()->setContextProperty(QStringLiteral("_doubleClickInterval"), doubleClick);
    setObject(engine, "_fileBrowser", own(new CFileBrowser));
    // Made early so that its hub connections exist before the first group ends.
    CGuiEventsFinishedTriggerManager::instance();
    setObject(engine, "_proxySettings", CProxySettings::instance());
    addListModel(engine, "_invitationslistmodel", new CInvitationListModel, true, startUp);
    auto* versions = new CVersionListModel;
    addListModel(engine, "_versionModel", versions, true, startUp);
    // File lists made from now on follow the version list's current row.
    CFileListModel::setVersionListModel(versions);
    // The Space list screens list Spaces and files; the other Space lists
    // are plain.
    using S = CSpaceListModel;
    addSectionModel(engine, "_spacemodel", S::ActiveSpaces, S::SSID_ActiveSpaces, true, startUp);
    addSpaceModel(engine, "_unfilteredSpaceListModel", S::ActiveSpaces, S::SSID_None, true, startUp);
    addSectionModel(engine, "_archivedspacemodel", S::InactiveSpaces, S::SSID_InactiveSpaces, true, startUp);
    addSpaceModel(engine, "_userSpaceListModel", S::ActiveSpaces | S::InactiveSpaces, S::SSID_None, false,
                  startUp);
    addSectionModel(engine, "_trashspacemodel", S::ActiveSpaces | S::InactiveSpaces | S::HasTrashedPaths,
                    S::SSID_Trash, true, startUp);
    CStartUp::createReadCaches();
    setObject(engine, "_trashstatuscache", CTrashStatusCache::instance());
    addListModel(engine, "_commentModel", new CFileCommentListModel, true, startUp);
    addListModel(engine, "userListModel", new CUserListModel, false, startUp);
    addListModel(engine, "_addressListModel",
                 new CAddressListModel(CAbstractListModel::SSID_AddressBook, QStringLiteral("address")), true, startUp);
    addListModel(engine, "_autoCompleteAddressListModel",
                 new CAddressListModel(CAbstractListModel::SSID_None, QStringLiteral("address")), true, startUp);
    addListModel(engine, "_autoCompleteSpaceAddressListModel",
                 new CAddressListModel(CAbstractListModel::SSID_None, QStringLiteral("address")), false, startUp);
    addListModel(engine, "_serverModel", new CServerListModel(0, QStringLiteral("server")), true, startUp);
    addListModel(engine, "_filteredServerModel", new CServerListModel(1, QStringLiteral("server")), true, startUp);
    m_Settings = new CSettingsContext;
    setObject(engine, "_settings", own(m_Settings));
    setObject(engine, "screenLockManager", own(new CScreenLockManager));
    setObject(engine, "_mobileApplicationState", CMobileApplicationState::instance());
    setObject(engine, "_userRights", own(new CUserRights));
    setObject(engine, "_cache", own(new CCacheContext));
    setObject(engine, "_user", own(new CCurrentUser));
    addListModel(engine, "_invitedMembersModel", new CInviteNewMemberListModel, false, startUp);
    addActivityModel(engine, "_activitymodel", CAbstractListModel::SSID_Activities, true, startUp);
    addActivityModel(engine, "_spaceactivitymodel", CAbstractListModel::SSID_None, false, startUp);
    setObject(engine, "_qrchelper", own(new CQrcHelper));
    setObject(engine, "_keyboardHelper", own(new CKeyboardHelper));
    setObject(engine, "_httpApi", httpApiSignals());
    setObject(engine, "_errorList", CErrorList::instance());
}

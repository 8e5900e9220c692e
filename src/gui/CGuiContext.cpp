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
#include "gui/CNativeHelper.h"
#include "gui/CNativeWebView.h"
#include "gui/CQrcHelper.h"
#include "gui/CScreenLockManager.h"
#include "gui/CScreenManager.h"
#include "gui/CSettingsContext.h"
#include "gui/CSupportPage.h"
#include "gui/CThumbnailProvider.h"
#include "gui/CUrlHelper.h"
#include "gui/CUserRights.h"
#include "models/CAbstractListModel.h"
#include "models/CPlaceholderListModel.h"
#include "models/CAlertRequest.h"
#include "models/CChoiceRequest.h"
#include "models/CErrorList.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeChoice.h"
#include "models/CProxySettings.h"
#include "transfer/CTransferManager.h"

namespace {

QString uncreatable(const char* type)
{
    return QStringLiteral("Error! Can't create type %1!").arg(QLatin1String(type));
}

// A context object whose class is not built yet: an empty object carrying
// the class's name.
QObject* standIn(const char* className)
{
    auto* object = new QObject;
    object->setObjectName(QLatin1String(className));
    return object;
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
    // The backend of this platform's name for the same renderer.
    if (qEnvironmentVariable("QT_QUICK_BACKEND").compare(QLatin1String("software"), Qt::CaseInsensitive) == 0)
        flags.softwareRendering = flags.quick2DRenderer = true;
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
    // The list models share their base until they come.
    const struct
    {
        const char* uri;
        const char* name;
    } models[] = {
        {"com.quillmere.invitationlistmodel", "InvitationListModel"},
        {"com.quillmere.spacefilelistmodel", "CSpaceFileListModel"},
        {"com.quillmere.spacelistmodel", "SpaceListModel"},
        {"com.quillmere.filelistmodel", "FileListModel"},
        {"com.quillmere.userlistmodel", "UserListModel"},
        {"com.quillmere.addresslistmodel", "AddressListModel"},
        {"com.quillmere.serverlistmodel", "ServerListModel"},
        {"com.quillmere.activitylistmodel", "ActivityListModel"},
    };
    for (const auto& model : models)
        qmlRegisterUncreatableType<CAbstractListModel>(model.uri, 1, 0, model.name, uncreatable(model.name));
    qmlRegisterType<CNativeAlertDialog>("com.quillmere.nativealertdialog", 1, 0, "NativeAlertDialog");
    qmlRegisterType<CNativeChoice>("com.quillmere.nativechoice", 1, 0, "NativeChoice");
    qmlRegisterType<CNativeActivityIndicator>("com.quillmere.nativeactivityindicator", 1, 0,
                                              "NativeActivityIndicator");
    qmlRegisterType<CNativeDateTimePicker>("com.quillmere.nativedatetimepicker", 1, 0, "NativeDateTimePicker");
    qmlRegisterType<CNativeWebView>("com.quillmere.nativewebview", 1, 0, "NativeWebView");
    qmlRegisterType<CNativeHelper>("com.quillmere.nativehelper", 1, 0, "NativeHelper");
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

CPlaceholderListModel* CGuiContext::addModel(QQmlApplicationEngine* engine, const char* contextName, const char* name,
                                          bool initialized, CMobileGuiStartUp* startUp)
{
    auto* model = new CPlaceholderListModel(QLatin1String(name));
    m_Owned.emplace_back(model);
    m_Models.append({QLatin1String(contextName), model});
    if (initialized && startUp) {
        const bool connected = connect(startUp, &CMobileGuiStartUp::initializeDataModels, model,
                                       &CPlaceholderListModel::init);
        KX_ASSERT(connected);
    }
    setObject(engine, contextName, model);
    return model;
}

QList<CPlaceholderListModel*> CGuiContext::models() const
{
    QList<CPlaceholderListModel*> all;
    for (const auto& entry : m_Models)
        all << entry.second;
    return all;
}

CPlaceholderListModel* CGuiContext::model(const QString& contextName) const
{
    for (const auto& entry : m_Models)
        if (entry.first == contextName)
            return entry.second;
    return nullptr;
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
    setObject(engine, "_urlImportCache", own(standIn("CFileUrlImportCache")));
    setObject(engine, "_stringhelper", own(new CStringHelper));
    setObject(engine, "_urlhelper", own(new CUrlHelper));
    setObject(engine, "nativeFileExport", own(standIn("CNativeFileExport")));
    const int doubleClick = qobject_cast<QApplication*>(QCoreApplication::instance())
        ? QApplication::doubleClickInterval()
        : 400;
    engine->rootContext()->setContextProperty(QStringLiteral("_doubleClickInterval"), doubleClick);
    setObject(engine, "_fileBrowser", own(standIn("CFileBrowser")));
    setObject(engine, "_proxySettings", CProxySettings::instance());
    addModel(engine, "_invitationslistmodel", "invitation", true, startUp);
    addModel(engine, "_versionModel", "version", false, startUp);
    addModel(engine, "_spacemodel", "space", true, startUp);
    addModel(engine, "_unfilteredSpaceListModel", "space", true, startUp);
    addModel(engine, "_archivedspacemodel", "space", true, startUp);
    addModel(engine, "_userSpaceListModel", "space", false, startUp);
    addModel(engine, "_trashspacemodel", "space", true, startUp);
    CStartUp::createReadCaches();
    setObject(engine, "_trashstatuscache", CTrashStatusCache::instance());
    addModel(engine, "_commentModel", "comment", false, startUp);
    addModel(engine, "userListModel", "user", false, startUp);
    addModel(engine, "_addressListModel", "address", true, startUp);
    addModel(engine, "_autoCompleteAddressListModel", "address", true, startUp);
    addModel(engine, "_autoCompleteSpaceAddressListModel", "address", false, startUp);
    addModel(engine, "_serverModel", "server", true, startUp);
    addModel(engine, "_filteredServerModel", "server", true, startUp);
    m_Settings = new CSettingsContext;
    setObject(engine, "_settings", own(m_Settings));
    setObject(engine, "screenLockManager", own(new CScreenLockManager));
    setObject(engine, "_mobileApplicationState", CMobileApplicationState::instance());
    setObject(engine, "_userRights", own(new CUserRights));
    setObject(engine, "_cache", own(new CCacheContext));
    setObject(engine, "_transferManager", CTransferManager::instance());
    setObject(engine, "_user", own(new CCurrentUser));
    addModel(engine, "_invitedMembersModel", "user", false, startUp);
    addModel(engine, "_activitymodel", "activity", true, startUp);
    addModel(engine, "_spaceactivitymodel", "activity", false, startUp);
    engine->rootContext()->setContextProperty(QStringLiteral("_globalTopMargin"), 0);
    engine->rootContext()->setContextProperty(QStringLiteral("_pixelScalingFactor"), 1);
    setObject(engine, "_qrchelper", own(new CQrcHelper));
    setObject(engine, "_keyboardHelper", own(new CKeyboardHelper));
    setObject(engine, "_httpApi", httpApiSignals());
    setObject(engine, "_errorList", CErrorList::instance());
}

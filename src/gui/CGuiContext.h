#pragma once

#include <memory>
#include <vector>

#include <QObject>

class CAbstractListModel;
class CDataListModel;
class CInvitationListModel;
class CSpaceListModel;
class CSpaceFileListModel;
class CTransferActivityListModel;
class CMobileGuiStartUp;
class CQrcHelper;
class CScreenManager;
class CSystemTray;
class CSettingsContext;
class CUrlHelper;
class CUserRights;
class QQmlApplicationEngine;
class QQmlEngine;

// Everything the QML talks to: the context properties of the root context
// (in their fixed order), the QML types under "com.quillmere.*" 1.0 and the
// meta-types of queued signals. Owns the objects of the program's frame; the
// engine must go before this object does.
class CGuiContext : public QObject
{
    Q_OBJECT

public:
    CGuiContext();
    ~CGuiContext() override;

    // The renderer flags from the arguments and the environment.
    struct RendererFlags
    {
        bool softwareRendering = false;
        bool quick2DRenderer = false;
    };
    static RendererFlags rendererFlags(const QStringList& arguments);

    // Sets the renderer flags and the file selector on the engine (before
    // the start-up object exists).
    static void setUpEngine(QQmlEngine* engine, const RendererFlags& flags);
    // "image://thumbnail/" and "image://effect/" on the engine (once).
    static void addImageProviders(QQmlEngine* engine);
    // Sets the context properties and registrations; startUp may be null
    // (then nothing is tied to it).
    void setUp(QQmlApplicationEngine* engine, CMobileGuiStartUp* startUp);
    static void registerTypes();

    CSettingsContext* settingsContext() const { return m_Settings; }
    // The Space lists by their context names.
    CSpaceListModel* spaceModel(const QString& contextName) const;
    // The Space-and-file lists of the Space list screens by their context names.
    CSpaceFileListModel* sectionModel(const QString& contextName) const;
    // The list models by context name (null for a name that has none).
    CDataListModel* listModel(const QString& contextName) const;
    CInvitationListModel* invitationListModel() const;
    // The activity feeds (transfers and activities) by their context names.
    CTransferActivityListModel* activityModel(const QString& contextName) const;
    // The unread invitations badge the window.
    void connectCounts(CScreenManager* screens) const;
    // The unread invitations badge the tray and the new activities of the
    // global activity feed reach it; a tray made late (the desktop's
    // notification area came after the start) is told the figures of now.
    void connectTray(CSystemTray* tray) const;

private:
    void setObject(QQmlApplicationEngine* engine, const char* name, QObject* object);
    // A Space list: a list model published through addListModel.
    CSpaceListModel* addSpaceModel(QQmlApplicationEngine* engine, const char* contextName, int filters,
                                   int sortSettingsID, bool initialized, CMobileGuiStartUp* startUp);
    CSpaceFileListModel* addSectionModel(QQmlApplicationEngine* engine, const char* contextName, int filters,
                                         int sortSettingsID, bool initialized, CMobileGuiStartUp* startUp);
    // Publishes a list model the frame owns; initialized: the start-up fills it.
    void addListModel(QQmlApplicationEngine* engine, const char* contextName, CDataListModel* model,
                      bool initialized, CMobileGuiStartUp* startUp);

    // Owns a model, publishes it and, when initialized, lets the start-up fill it.
    void adoptModel(QQmlApplicationEngine* engine, const char* contextName, CAbstractListModel* model,
                    bool initialized, CMobileGuiStartUp* startUp);
    CTransferActivityListModel* addActivityModel(QQmlApplicationEngine* engine, const char* contextName,
                                                 int sortSettingsID, bool initialized, CMobileGuiStartUp* startUp);

    std::vector<std::unique_ptr<QObject>> m_Owned;
    QList<QPair<QString, CDataListModel*>> m_ListModels;
    QList<QPair<QString, CSpaceFileListModel*>> m_SectionModels;
    QList<QPair<QString, CTransferActivityListModel*>> m_ActivityModels;
    CSettingsContext* m_Settings = nullptr;
};

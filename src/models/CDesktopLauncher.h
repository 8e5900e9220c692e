#pragma once

#include <functional>

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include "CPath.h"
#include "models/CChoiceRequest.h"
#include "system/CMimeApplications.h"

class QDBusConnection;

// Hands files and folders to the desktop, on the GUI thread whatever thread
// asks: opens them with their default application, offers "Open with" (the
// desktop portal's chooser, else a choice of the type's applications), shows
// an item in the file manager (else opens its folder). Files that would run
// code open only after the user confirmed a warning.
class CDesktopLauncher : public QObject
{
    Q_OBJECT

public:
    enum EAction { eOpen = 0, eOpenWith = 1 };

    static CDesktopLauncher* instance();

    void open(const CPath& path);
    void openWith(const CPath& path);
    void showItem(const CPath& path);
    void openFolder(const CPath& folder);

    // The bus the portal and the file manager are asked on; empty: the
    // session bus.
    void setBusAddress(const QString& address);

private slots:
    void onWarningDone(CChoiceResponse response);
    void onChooserDone(CChoiceResponse response);

private:
    CDesktopLauncher();

    void post(std::function<void()> work);
    void confirmThen(const CPath& path, EAction action);
    void run(const CPath& path, EAction action);
    void launchDefault(const CPath& path);
    void askPortal(const CPath& path);
    void showChooser(const CPath& path);
    void runApplication(const CPath& path, const CMimeApplication& application);
    bool openUrl(const CPath& path);
    QDBusConnection bus();
    quint64 remember(const CPath& path, EAction action);

    struct Pending
    {
        CPath path;
        EAction action = eOpen;
        QList<CMimeApplication> applications;
    };
    // GUI thread only.
    QHash<quint64, Pending> m_Pending;
    quint64 m_NextKey = 1;
    QString m_BusAddress;
    QString m_BusName;
};

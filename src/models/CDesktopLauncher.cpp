/*
 * Moves requests to open or show a path onto the launcher's own thread and walks them down a chain
 * of fallbacks. An open request passes the warning for executables, then tries the default
 * application, the desktop portal and at last a chooser dialog. Dialogs answer later: the request
 * is parked in m_Pending under a number, the dialog carries that number as its key, and the answer
 * slot takes the entry out again. This state has no lock, so a new entry point must go through
 * post().
 */
#include "models/CDesktopLauncher.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QVariantMap>

#include "models/CApplicationThread.h"
#include "CGlobal.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"

namespace {

const QLatin1String kLauncherPortalService("org.freedesktop.portal.Desktop");
const QLatin1String kLauncherPortalPath("/org/freedesktop/portal/desktop");
const QLatin1String kLauncherPortalInterface("org.freedesktop.portal.OpenURI");
const QLatin1String kLauncherFileManagerService("org.freedesktop.FileManager1");
const QLatin1String kLauncherFileManagerPath("/org/freedesktop/FileManager1");
// A chooser lists at most this many applications.
constexpr int kLauncherMaxApplications = 24;
// Button ids of the warning. The chooser also uses 0 for cancel and numbers its applications from
// 1; the two do not mix because each dialog has its own answer slot.
constexpr int kLauncherOpenID = 1;
constexpr int kLauncherCancelID = 0;

} // namespace

CDesktopLauncher* CDesktopLauncher::instance()
{
    static CDesktopLauncher* const s_Instance = CApplicationThread::adopt(new CDesktopLauncher);
    return s_Instance;
}

CDesktopLauncher::CDesktopLauncher() = default;

void CDesktopLauncher::setBusAddress(const QString& address)
{
    post([this, address] {
        // A named connection stays registered in Qt until it is disconnected, so the old one is
        // dropped here. Clearing the name makes bus() open another for the new address.
        if (!m_BusName.isEmpty())
            QDBusConnection::disconnectFromBus(m_BusName);
        m_BusName.clear();
        m_BusAddress = address;
    });
}

QDBusConnection CDesktopLauncher::bus()
{
    if (m_BusAddress.isEmpty())
        return QDBusConnection::sessionBus();
    if (m_BusName.isEmpty()) {
        // Qt returns the existing connection for a name it knows, so a new address needs a new
        // name: first desktop-launcher-1, then desktop-launcher-2 once the address was set again.
        static int s_Connections = 0;
        m_BusName = QStringLiteral("desktop-launcher-%1").arg(++s_Connections);
    }
    return QDBusConnection::connectToBus(m_BusAddress, m_BusName);
}

void CDesktopLauncher::post(std::function<void()> work)
{
    // On the launcher's thread the work is done before post() returns; from elsewhere it is queued
    // and the caller goes on, so callers capture their paths by value.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void CDesktopLauncher::open(const CPath& path)
{
    post([this, path] { confirmThen(path, eOpen); });
}

void CDesktopLauncher::openWith(const CPath& path)
{
    post([this, path] { confirmThen(path, eOpenWith); });
}

void CDesktopLauncher::openFolder(const CPath& folder)
{
    post([this, folder] {
        if (!openUrl(folder))
            LOG_CRITICAL << "no application opens the folder" << folder;
    });
}

quint64 CDesktopLauncher::remember(const CPath& path, EAction action)
{
    const quint64 key = m_NextKey++;
    m_Pending.insert(key, Pending {path, action, {}});
    return key;
}

// Programs and launchers received from others never run on one click.
void CDesktopLauncher::confirmThen(const CPath& path, EAction action)
{
    if (!CMimeApplications::isExecutable(path)) {
        run(path, action);
        return;
    }
    CChoiceRequest request;
    request.setKey(QVariant::fromValue(remember(path, action)));
    request.setReceiver(this);
    request.setMember(SLOT(onWarningDone(CChoiceResponse)));
    request.setTitle(tr("'%1' is a program or a launcher: opening it runs it with your rights. "
                        "Open it only if you trust where it came from.")
                         .arg(path.lastComponent()));
    request.addStandardButton(CNativeButtonDialog::Open, kLauncherOpenID);
    request.addStandardButton(CNativeButtonDialog::Cancel, kLauncherCancelID);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CDesktopLauncher::onWarningDone(CChoiceResponse response)
{
    // take() removes the entry whatever the answer, so a cancelled request leaves nothing behind
    // and a repeated answer finds no path to run.
    const Pending pending = m_Pending.take(response.key().toULongLong());
    if (pending.path.isEmpty() || response.buttonID() != kLauncherOpenID)
        return;
    run(pending.path, pending.action);
}

void CDesktopLauncher::run(const CPath& path, EAction action)
{
    if (action == eOpenWith)
        askPortal(path);
    else
        launchDefault(path);
}

bool CDesktopLauncher::openUrl(const CPath& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path.toString()));
}

// A file without an application of its own ends in "Open with".
void CDesktopLauncher::launchDefault(const CPath& path)
{
    if (QFileInfo(path.toString()).isDir()) {
        openFolder(path);
        return;
    }
    const QString mimeType = CMimeApplications::mimeTypeOf(path);
    // openUrl() is tried only when the type has a default application. Without one, or when
    // openUrl() fails, the request falls through to the choice.
    if (!CMimeApplications::defaultApplicationId(mimeType).isEmpty() && openUrl(path))
        return;
    LOG_WARNING << "no default application for" << mimeType << "offering a choice for" << path;
    askPortal(path);
}

void CDesktopLauncher::askPortal(const CPath& path)
{
    QDBusConnection connection = bus();
    // O_CLOEXEC keeps the descriptor out of programs started later. A file that cannot be opened
    // for reading still gets the chooser, which works with the path alone.
    const int fd = ::open(QFile::encodeName(path.toString()).constData(), O_RDONLY | O_CLOEXEC);
    if (!connection.isConnected() || fd < 0) {
        if (fd >= 0)
            ::close(fd);
        showChooser(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kLauncherPortalService, kLauncherPortalPath, kLauncherPortalInterface, QStringLiteral("OpenFile"));
    QVariantMap options;
    options.insert(QStringLiteral("ask"), true);
    // QDBusUnixFileDescriptor duplicates fd, so the message has its own copy and this one can be
    // closed at once.
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(fd)) << options;
    ::close(fd);
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        // An error means the call itself failed, for example because no portal is running. After a
        // good reply the choice is the portal's and no second dialog follows.
        if (done->isError()) {
            LOG_INFO << "desktop portal unavailable:" << done->error().name();
            showChooser(path);
        }
    });
}

void CDesktopLauncher::showChooser(const CPath& path)
{
    QList<CMimeApplication> applications = CMimeApplications::applicationsFor(CMimeApplications::mimeTypeOf(path));
    applications = applications.mid(0, kLauncherMaxApplications);
    const quint64 key = remember(path, eOpenWith);
    // The list is kept with the request because the answer brings back just a button number, which
    // must index the list that was shown.
    m_Pending[key].applications = applications;
    CChoiceRequest request;
    request.setKey(QVariant::fromValue(key));
    request.setReceiver(this);
    request.setMember(SLOT(onChooserDone(CChoiceResponse)));
    if (applications.isEmpty()) {
        request.setTitle(tr("No application on this computer opens '%1'.").arg(path.lastComponent()));
        request.addStandardButton(CNativeButtonDialog::Ok, kLauncherCancelID);
    } else {
        request.setTitle(tr("Open with: %1").arg(path.lastComponent()));
        // Ids are the index plus 1, as 0 is cancel: three applications get 1, 2 and 3, and id 2
        // becomes index 1 again in onChooserDone().
        for (int i = 0; i < applications.size(); ++i)
            request.addCustomButton(applications.at(i).entry.name(), CNativeButtonDialog::DefaultRole, i + 1);
        request.addStandardButton(CNativeButtonDialog::Cancel, kLauncherCancelID);
    }
    CNativeChoiceManager::instance()->showChoice(request);
}

void CDesktopLauncher::onChooserDone(CChoiceResponse response)
{
    const Pending pending = m_Pending.take(response.key().toULongLong());
    // Cancel, and the Ok shown for an empty list, give 0 - 1 = -1; an unknown key gives an entry
    // without applications. Both stop at the range check.
    const int index = response.buttonID() - 1;
    if (index < 0 || index >= pending.applications.size())
        return;
    runApplication(pending.path, pending.applications.at(index));
}

void CDesktopLauncher::runApplication(const CPath& path, const CMimeApplication& application)
{
    QStringList command = application.entry.commandFor(path.toString());
    if (command.isEmpty()) {
        LOG_CRITICAL << "application without a command line" << application.id;
        return;
    }
    // The first element is the program and the rest are its arguments. It starts detached, in the
    // file's folder, and can outlive this process.
    const QString program = command.takeFirst();
    if (!QProcess::startDetached(program, command, path.parentToString()))
        LOG_CRITICAL << "could not start" << application.id << "for" << path;
}

void CDesktopLauncher::showItem(const CPath& path)
{
    post([this, path] {
        QDBusConnection connection = bus();
        // Without a bus the containing folder is opened instead, which shows where the item is but
        // does not select it.
        if (!connection.isConnected()) {
            openFolder(CPath(path.parent()));
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kLauncherFileManagerService, kLauncherFileManagerPath,
            kLauncherFileManagerService, QStringLiteral("ShowItems"));
        call << QStringList(QUrl::fromLocalFile(path.toString()).toString(QUrl::FullyEncoded)) << QString();
        auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (done->isError()) {
                LOG_INFO << "file manager unavailable:" << done->error().name();
                openFolder(CPath(path.parent()));
            }
        });
    });
}

#pragma once

// The real file manager as a person meets it: Dolphin on a virtual X server
// of its own (1280 x 800, software rendering), with a home, XDG folders and
// a session bus of its own that starts no service of the machine's, the
// plugins from an installation prefix, and the program's runtime folder and
// user. Driven by clicks and keys (xdotool), seen through screenshots of the
// whole screen, its clipboard read with xclip. Every process it starts ends
// with it: Dolphin runs in a process group of its own, which is killed whole.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "QmSessionBusConfig.h"
#include "QmTestUtil.h"

class QmDolphinSession
{
public:
    // The session's own folders go below the folder; the plugins and icons
    // come from the installation prefix.
    QmDolphinSession(const QString& folder, const QString& prefix, const QString& pluginFolder)
        : m_Folder(folder)
        , m_Prefix(prefix)
        , m_PluginFolder(pluginFolder)
    {
        for (const char* sub : {"home", "config", "data", "cache", "bus"})
            QDir().mkpath(m_Folder + QLatin1Char('/') + QLatin1String(sub));
    }
    QmDolphinSession(const QmDolphinSession&) = delete;
    QmDolphinSession& operator=(const QmDolphinSession&) = delete;
    ~QmDolphinSession()
    {
        if (m_Dolphin.state() != QProcess::NotRunning) {
            ::kill(-pid_t(m_Dolphin.processId()), SIGKILL);
            m_Dolphin.waitForFinished(60000);
        }
        for (QProcess* process : {&m_Bus, &m_Display}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->kill();
            process->waitForFinished(60000);
        }
    }

    static QStringList missingTools()
    {
        QStringList missing;
        for (const char* tool : {"dolphin", "Xvfb", "xdotool", "xclip", "dbus-daemon", "setsid"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                missing << QLatin1String(tool);
        return missing;
    }

    // The display, the bus, then Dolphin showing the folder, its window
    // filling the screen.
    bool start(const QString& shown, const QString& home, const QString& runtime)
    {
        return startDisplay() && startBus() && startDolphin(shown, home, runtime) && fillScreen();
    }
    bool isRunning() const { return m_Dolphin.state() == QProcess::Running; }
    QString errors() const { return QString::fromLocal8Bit(qmReadFile(m_Folder + QStringLiteral("/dolphin-stderr.txt"))); }
    QString display() const { return m_DisplayName; }

    // The whole screen now.
    QImage grab() const
    {
        const QString file = m_Folder + QStringLiteral("/grab.png");
        QFile::remove(file);
        if (run(QStringLiteral(QM_E2E_SCREENGRAB), {file}) != 0)
            return QImage();
        return QImage(file);
    }
    // An xdotool command on the display; its exit code (-1: it did not end).
    int xdotool(const QStringList& arguments, QByteArray* output = nullptr) const
    {
        return run(QStringLiteral("xdotool"), arguments, output);
    }
    bool rightClick(const QPoint& at) const
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}) == 0
            && xdotool({QStringLiteral("click"), QStringLiteral("3")}) == 0;
    }
    // Keys one after the other ("Up Up Return"), as a person types them.
    bool press(const QString& keys) const
    {
        return xdotool(QStringList {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")}
                   + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            == 0;
    }
    // The visible windows of Dolphin: its main window, and its menus while
    // they are open.
    int visibleWindows() const
    {
        QByteArray found;
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                    QStringLiteral("dolphin")},
            &found);
        const QByteArray lines = found.trimmed();
        return lines.isEmpty() ? 0 : int(lines.split('\n').size());
    }
    // The clipboard's text, as another program reads it.
    QString clipboard() const
    {
        QByteArray text;
        if (run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                &text)
            != 0)
            return QString();
        return QString::fromUtf8(text);
    }

private:
    int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_DisplayName);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(kQmWaitTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (output)
            *output = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    bool startDisplay()
    {
        const QString numberFile = m_Folder + QStringLiteral("/display");
        m_Display.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
                QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>\"$1\" 2>/dev/null"),
                QStringLiteral("xvfb"), numberFile});
        if (!m_Display.waitForStarted(60000)
            || !qmWaitFor([&] { return qmReadFile(numberFile).trimmed().size() > 0; }))
            return false;
        m_DisplayName = QLatin1Char(':') + QString::fromLatin1(qmReadFile(numberFile).trimmed());
        return true;
    }
    bool startBus()
    {
        const QString folder = m_Folder + QStringLiteral("/bus");
        const QString config = qmWriteSessionBusConfig(folder, folder + QStringLiteral("/socket"));
        if (config.isEmpty())
            return false;
        m_Bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_Bus.waitForStarted(60000)
            || !qmWaitFor([&] { return m_Bus.canReadLine() || m_Bus.waitForReadyRead(100); }))
            return false;
        m_BusAddress = QString::fromUtf8(m_Bus.readLine()).trimmed();
        return !m_BusAddress.isEmpty();
    }
    bool startDolphin(const QString& shown, const QString& home, const QString& runtime)
    {
        // Breeze icons (the desktop's theme), without remembered tabs.
        qmWriteFile(m_Folder + QStringLiteral("/config/kdeglobals"), "[Icons]\nTheme=breeze\n");
        qmWriteFile(m_Folder + QStringLiteral("/config/dolphinrc"),
            "[General]\nRememberOpenedTabs=false\nShowFullPath=false\n");
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("DISPLAY"), m_DisplayName);
        environment.insert(QStringLiteral("HOME"), home.isEmpty() ? m_Folder + QStringLiteral("/home") : home);
        environment.insert(QStringLiteral("USER"), QStringLiteral("qmtest"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_Folder + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_Folder + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_Folder + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_Prefix + QStringLiteral("/share:/usr/local/share:/usr/share"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_BusAddress);
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), m_PluginFolder);
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
#ifdef QM_SANITIZER_RUNTIME
        // The plugins are built with the sanitizers, Dolphin is not: their
        // runtime comes first. Dolphin's own leaks are not the plugins'.
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QM_SANITIZER_RUNTIME));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.insert(QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("print_stacktrace=1:halt_on_error=1"));
#endif
        m_Dolphin.setProcessEnvironment(environment);
        m_Dolphin.setStandardOutputFile(m_Folder + QStringLiteral("/dolphin-stdout.txt"));
        m_Dolphin.setStandardErrorFile(m_Folder + QStringLiteral("/dolphin-stderr.txt"));
        // A process group of its own: its workers end with it.
        m_Dolphin.start(QStringLiteral("setsid"), {QStringLiteral("dolphin"), QStringLiteral("--new-window"), shown});
        return m_Dolphin.waitForStarted(60000);
    }
    bool fillScreen()
    {
        QByteArray window;
        const bool shown = qmWaitFor(
            [&] {
                window.clear();
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                            QStringLiteral("dolphin")},
                    &window);
                return !window.trimmed().isEmpty() || !isRunning();
            },
            3 * 60 * 1000);
        if (!shown || !isRunning())
            return false;
        m_Window = QString::fromLatin1(window.trimmed().split('\n').first());
        return xdotool({QStringLiteral("windowmove"), m_Window, QStringLiteral("0"), QStringLiteral("0")}) == 0
            && xdotool({QStringLiteral("windowsize"), m_Window, QStringLiteral("1280"), QStringLiteral("800")}) == 0;
    }

    QString m_Folder;
    QString m_Prefix;
    QString m_PluginFolder;
    QString m_DisplayName;
    QString m_BusAddress;
    QString m_Window;
    QProcess m_Display;
    QProcess m_Bus;
    QProcess m_Dolphin;
};

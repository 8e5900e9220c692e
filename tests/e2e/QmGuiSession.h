#pragma once

// The desktop program as a user meets it: a virtual X server of its own, the
// program with a user's home, runtime folder and data folder, driven by keys
// and clicks (xdotool) on the texts its screen recorder says are where. The
// recorder writes <record>.png and <record>.texts ("x y<TAB>text<TAB>owners" a line)
// each time a screen, page or panel came on top and stood still, and logs
// the texts, the focused item and the tray's state.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "QmHeadless.h"
#include "QmTestUtil.h"

class QmGuiSession
{
public:
    // The records and the virtual display's files go below the folder.
    explicit QmGuiSession(const QString& folder)
        : m_Folder(folder)
    {
        QDir().mkpath(records());
        m_Program.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_Program, &QProcess::readyRead, [this] { m_Output += m_Program.readAll(); });
    }
    QmGuiSession(const QmGuiSession&) = delete;
    QmGuiSession& operator=(const QmGuiSession&) = delete;
    ~QmGuiSession()
    {
        for (QProcess* process : {&m_Program, &m_TrayHost, &m_Display}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->kill();
            process->waitForFinished(60000);
        }
    }

    QString records() const { return m_Folder + QStringLiteral("/records"); }
    QString output() const { return QString::fromUtf8(m_Output); }

    // A virtual X server of 1280 x 800 on a display number it picks itself.
    bool startDisplay()
    {
        const QString numberFile = m_Folder + QStringLiteral("/display");
        QFile::remove(numberFile);
        m_Display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Display.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
                QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>\"$1\" 2>/dev/null"),
                QStringLiteral("xvfb"), numberFile});
        if (!m_Display.waitForStarted(60000)
            || !qmWaitFor([&] { return qmReadFile(numberFile).trimmed().size() > 0; }))
            return false;
        m_DisplayName = QLatin1Char(':') + QString::fromLatin1(qmReadFile(numberFile).trimmed());
        return startTrayHost();
    }
    // A virtual X server started by someone else (":N"), with the
    // notification area this session starts on it.
    bool useDisplay(const QString& name)
    {
        m_DisplayName = name;
        return startTrayHost();
    }

    // The display's notification area (a bare X server has none; the
    // program shows its tray icon only where one is).
    bool startTrayHost()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_DisplayName);
        m_TrayHost.setProcessEnvironment(environment);
        m_TrayHost.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_TrayHost.start(QStringLiteral(QM_E2E_TRAYHOST), QStringList());
        return m_TrayHost.waitForStarted(60000)
            && qmWaitFor([&] { return m_TrayHost.canReadLine() || m_TrayHost.waitForReadyRead(100); })
            && m_TrayHost.readLine().trimmed() == "ready";
    }

    // Starts the program as the headless client's user (its home, runtime
    // folder and settings file) on the virtual display, with more arguments;
    // pollCapMs caps its poll intervals (0: its defaults), pathFront goes
    // before the PATH.
    bool startProgram(const QmHeadlessClient& user, const QString& iniFile, const QStringList& arguments,
        int pollCapMs = 0, const QStringList& pathFront = {})
    {
        m_Home = user.home();
        m_Runtime = user.runtime();
        QProcessEnvironment environment = qmProgramEnvironment(m_Home, m_Runtime);
        environment.insert(QStringLiteral("DISPLAY"), m_DisplayName);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("QM_GUI_SCREEN_LOG"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QM_GUI_SCREENSHOT_DIR"), records());
        // The window's program ends with its own exit code; the leak check
        // of its libraries' caches is the unit tests' business.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        if (pollCapMs > 0)
            environment.insert(QStringLiteral("QM_TEST_POLL_MS"), QString::number(pollCapMs));
        if (!pathFront.isEmpty())
            environment.insert(QStringLiteral("PATH"),
                pathFront.join(QLatin1Char(':')) + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        for (auto it = m_ProgramEnvironment.constBegin(); it != m_ProgramEnvironment.constEnd(); ++it) {
            if (it.value().isEmpty())
                environment.remove(it.key());
            else
                environment.insert(it.key(), it.value());
        }
        m_Program.setProcessEnvironment(environment);
        m_Program.setWorkingDirectory(m_Home);
        m_Output += "==== start of the window's program\n";
        m_Program.start(QStringLiteral(QM_HEADLESS_PROGRAM), QStringList {QStringLiteral("--ini-file=") + iniFile} + arguments);
        return m_Program.waitForStarted(60000);
    }
    // A variable of the program's environment from its next start on; an
    // empty value leaves it out (QM_GUI_SCREENSHOT_DIR: no records).
    void setProgramVariable(const QString& name, const QString& value) { m_ProgramEnvironment.insert(name, value); }
    bool isRunning() const { return m_Program.state() == QProcess::Running; }
    qint64 pid() const { return m_Program.processId(); }
    // Waits for the program's end; its exit code (-1 after a crash, -2 when
    // it did not end).
    int waitForExit(int timeoutMs)
    {
        if (m_Program.state() != QProcess::NotRunning && !m_Program.waitForFinished(timeoutMs))
            return -2;
        m_Output += m_Program.readAll();
        return m_Program.exitStatus() == QProcess::NormalExit ? m_Program.exitCode() : -1;
    }

    // ---- Records

    QString texts(const QString& record) const
    {
        return QString::fromUtf8(qmReadFile(records() + QLatin1Char('/') + record + QStringLiteral(".texts")));
    }
    // The record's visible texts, one an entry.
    QStringList textList(const QString& record) const
    {
        QStringList list;
        for (const QString& line : texts(record).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            list << line.section(QLatin1Char('\t'), 1, 1);
        return list;
    }
    bool hasPicture(const QString& record) const
    {
        return QFileInfo(records() + QLatin1Char('/') + record + QStringLiteral(".png")).size() > 0;
    }
    // Drops the record's last picture, so that a wait sees the next one.
    void forget(const QString& record)
    {
        QFile::remove(records() + QLatin1Char('/') + record + QStringLiteral(".png"));
    }
    // Waits for a picture of the record whose texts hold each key text.
    bool await(const QString& record, const QStringList& keyTexts = {}, int timeoutMs = kQmWaitTimeoutMs)
    {
        return qmWaitFor(
            [&] {
                if (!isRunning() || !hasPicture(record))
                    return !isRunning();
                const QStringList shown = textList(record);
                for (const QString& text : keyTexts)
                    if (!shown.contains(text))
                        return false;
                return true;
            },
            timeoutMs)
            && isRunning();
    }
    // Copies the record's picture to the file.
    bool keep(const QString& record, const QString& file) const
    {
        QFile::remove(file);
        return QFile::copy(records() + QLatin1Char('/') + record + QStringLiteral(".png"), file);
    }

    // ---- Keys and clicks

    // Clicks the last text of the record that reads exactly so (drawn on top
    // of the others), or the first; whether the text was there.
    bool click(const QString& record, const QString& text, int button = 1, bool first = false)
    {
        const QString place = placeOf(record, text, first);
        if (place.isEmpty() || !takeWindow())
            return false;
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_Window,
            place.section(QLatin1Char(' '), 0, 0), place.section(QLatin1Char(' '), 1, 1), QStringLiteral("click"),
            QString::number(button)});
    }
    // A click at a place of the screen (outside the program's window: the
    // notification area's icon at its top left) and keys to whatever has the
    // keyboard then (a menu it opened).
    bool clickScreen(int x, int y, int button)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
            QString::number(button)});
    }
    bool pressHere(const QString& keys) { return xdotool(QStringList {QStringLiteral("key")} + keys.split(QLatin1Char(' '))); }
    bool press(const QString& keys)
    {
        return takeWindow() && xdotool(QStringList {QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys.split(QLatin1Char(' ')));
    }
    bool type(const QString& text)
    {
        return takeWindow() && xdotool({QStringLiteral("type"), QStringLiteral("--clearmodifiers"), QStringLiteral("--"), text});
    }

    // Drags the local files from a file manager's window (the drag source
    // driver, at the screen's bottom left) onto the text of the record and
    // drops them there; whether the program took the drop. Each stage waits
    // for the one before: the drag has begun before the pointer moves, the
    // window said it takes the files before the button is let go (the
    // pointer moves a little while it has not: it answers moves), and the
    // source stays until the window said it is done with the drag, since
    // the window reads the files' names only after the drop. A drop the
    // window refused is tried again.
    bool drop(const QString& record, const QString& text, const QStringList& paths)
    {
        const QString place = placeOf(record, text, true);
        if (place.isEmpty() || !takeWindow())
            return false;
        QProcess source;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_DisplayName);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        source.setProcessEnvironment(environment);
        source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        source.start(QStringLiteral(QM_E2E_DRAGSOURCE), QStringList {QStringLiteral("8"), QStringLiteral("720")} + paths);
        // What the source said, and from where the current drag's lines go.
        QList<QByteArray> said;
        int from = 0;
        // The last line of the current drag that starts so (empty: none yet).
        const auto last = [&](const QByteArray& start) {
            source.waitForReadyRead(100);
            while (source.canReadLine())
                said << source.readLine().trimmed();
            for (int i = said.size() - 1; i >= from; --i)
                if (said.at(i).startsWith(start))
                    return said.at(i);
            return QByteArray();
        };
        const auto heard = [&](const QByteArray& start, int timeoutMs) {
            QByteArray line;
            qmWaitFor([&] { return !(line = last(start)).isEmpty() || source.state() != QProcess::Running; }, timeoutMs);
            return line;
        };
        const auto taken = [&] {
            const QByteArray status = last("status ");
            return !status.isEmpty() && status != "status 0";
        };
        QString sourceWindow;
        const bool shown = source.waitForStarted(60000) && heard("ready", kQmWaitTimeoutMs) == "ready"
            && qmWaitFor([&] {
                   sourceWindow = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^QmDragSource$")})
                                      .section(QLatin1Char('\n'), 0, 0)
                                      .trimmed();
                   return !sourceWindow.isEmpty();
               });
        const QString x = place.section(QLatin1Char(' '), 0, 0);
        const QString y = place.section(QLatin1Char(' '), 1, 1);
        const QString nearX = QString::number(x.toInt() + 3);
        bool dropped = false;
        for (int attempt = 0; shown && !dropped && attempt < 5; ++attempt) {
            from = said.size();
            // The drag begins on the press in the source's window.
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), sourceWindow, QStringLiteral("80"),
                QStringLiteral("30"), QStringLiteral("mousedown"), QStringLiteral("1")});
            if (heard("dragging", kQmWaitTimeoutMs).isEmpty()) {
                xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
                continue;
            }
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), sourceWindow, QStringLiteral("100"),
                QStringLiteral("40")});
            // Over the target until it answers that it takes the files.
            for (int move = 0; move < 40 && !taken() && source.state() == QProcess::Running; ++move) {
                xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_Window, move % 2 ? nearX : x, y});
                qmWaitFor(taken, 3000);
            }
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            const QByteArray result = heard("dropped ", kQmWaitTimeoutMs);
            // A drag given up ends too before the next one begins.
            const bool finished = !heard("finished", 3 * kQmWaitTimeoutMs).isEmpty();
            dropped = finished && !result.isEmpty() && result != "dropped 0";
        }
        source.closeWriteChannel();
        if (!source.waitForFinished(60000))
            source.kill();
        source.waitForFinished(60000);
        return dropped;
    }

    // Clicks the first text of the record that reads exactly so and lies in
    // an item of that object name (a row among other texts that read the
    // same); whether it was there.
    bool clickIn(const QString& record, const QString& owner, const QString& text, int button = 1)
    {
        QString place;
        for (const QString& line : texts(record).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (place.isEmpty() && line.section(QLatin1Char('\t'), 1, 1) == text
                && line.section(QLatin1Char('\t'), 2).split(QLatin1Char('/')).contains(owner))
                place = line.section(QLatin1Char('\t'), 0, 0);
        if (place.isEmpty() || !takeWindow())
            return false;
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_Window,
            place.section(QLatin1Char(' '), 0, 0), place.section(QLatin1Char(' '), 1, 1), QStringLiteral("click"),
            QString::number(button)});
    }

    // Clicks the text of a question window of the program's (a choice or an
    // alert) as its record places it; whether the text and the window were
    // there.
    bool answer(const QString& record, const QString& text)
    {
        const QString place = placeOf(record, text, false);
        if (place.isEmpty() || !takeWindow())
            return false;
        QString question;
        for (const QString& id : xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--pid"), QString::number(m_Program.processId())})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Neither the main window nor the tray's icon.
            const QString geometry = xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id.trimmed()});
            const int width = geometry.section(QStringLiteral("WIDTH="), 1).section(QLatin1Char('\n'), 0, 0).toInt();
            if (id.trimmed() != m_Window && width > 40)
                question = id.trimmed();
        }
        if (question.isEmpty())
            return false;
        const bool clicked = xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), question,
            place.section(QLatin1Char(' '), 0, 0), place.section(QLatin1Char(' '), 1, 1), QStringLiteral("click"),
            QStringLiteral("1")});
        m_Window.clear();
        return clicked;
    }

    // Answers the alert window of that title with the key, when one is shown;
    // whether none is left. A window that was mapped but did not take input
    // yet loses the key: while it stays, the key goes again.
    bool answerAlert(const QString& title, const QString& key)
    {
        const QStringList search {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + title + QLatin1Char('$')};
        constexpr int kAttempts = 6;
        constexpr int kAttemptWaitMs = 20000;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const QString alert = xdotoolOutput(search).section(QLatin1Char('\n'), 0, 0).trimmed();
            if (alert.isEmpty())
                return true;
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), alert});
            xdotool({QStringLiteral("key"), QStringLiteral("--window"), alert, key});
            m_Window.clear();
            if (qmWaitFor([&] { return xdotoolOutput(search).trimmed().isEmpty(); }, kAttemptWaitMs))
                return true;
        }
        return false;
    }

    // ---- The program's log (all its runs so far)

    // The waits look at it many times a second while it grows to megabytes:
    // each file's whole lines are decoded once and only what was appended
    // since is read again (a file that shrank or was replaced, whole); the
    // text is built anew only when a file other than the last one changed.
    QString log() const
    {
        QDirIterator it(m_Home + QStringLiteral("/.local/share"), {QStringLiteral("*.log")}, QDir::Files,
            QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        // Taken out of the cache and read on in place: no copy of a
        // file's text for what came since.
        QMap<QString, SLogFile> now;
        bool same = files == m_LogFiles.keys();
        bool lastGrew = false;
        QString lastTail;
        int lastSize = 0;
        for (const QString& file : files) {
            SLogFile known = std::move(m_LogFiles[file]);
            const ino_t inode = known.inode;
            const qint64 offset = known.offset;
            const QString tail = known.tail;
            const int size = known.text.size();
            readLogFile(file, &known);
            if (known.inode == inode && known.offset == offset && known.tail == tail) {
                // Unchanged.
            } else if (file == files.last() && known.inode == inode && known.offset >= offset) {
                lastGrew = true;
                lastTail = tail;
                lastSize = size;
            } else {
                same = false;
            }
            now.insert(file, std::move(known));
        }
        m_LogFiles = std::move(now);
        if (same && !lastGrew)
            return m_LogText;
        if (same) {
            const SLogFile& known = m_LogFiles[files.last()];
            m_LogText.chop(lastTail.size());
            m_LogText += QStringView(known.text).mid(lastSize);
            m_LogText += known.tail;
            return m_LogText;
        }
        m_LogText.clear();
        for (const QString& file : files)
            m_LogText += m_LogFiles[file].text + m_LogFiles[file].tail;
        return m_LogText;
    }
    // The last line of the log that holds the text (empty: none).
    QString lastLogLine(const QString& text) const
    {
        const QString all = log();
        const int at = all.lastIndexOf(text);
        if (at < 0)
            return QString();
        const int start = all.lastIndexOf(QLatin1Char('\n'), at) + 1;
        const int end = all.indexOf(QLatin1Char('\n'), at);
        return all.mid(start, end < 0 ? -1 : end - start);
    }

private:
    // What log() read of one log file: its whole lines so far.
    struct SLogFile
    {
        ino_t inode = 0;
        qint64 offset = 0;
        QString text;
        // The start of a line still being written.
        QString tail;
    };
    // Reads the lines appended to the file since; from the start when it is
    // another file now or shorter than what was read.
    static void readLogFile(const QString& path, SLogFile* known)
    {
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return;
        if (info.st_ino != known->inode || info.st_size < known->offset)
            *known = SLogFile {info.st_ino, 0, QString(), QString()};
        known->tail.clear();
        if (info.st_size == known->offset)
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(known->offset))
            return;
        const QByteArray added = file.read(info.st_size - known->offset);
        // A line still being written is read again with its end.
        const int end = added.lastIndexOf('\n') + 1;
        known->offset += end;
        known->text += QString::fromUtf8(added.constData(), end);
        known->tail = QString::fromUtf8(added.constData() + end, added.size() - end);
    }

    // "x y" of the last text of the record that reads exactly so, or of the
    // first; empty when none does.
    QString placeOf(const QString& record, const QString& text, bool first) const
    {
        QString place;
        for (const QString& line : texts(record).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.section(QLatin1Char('\t'), 1, 1) == text && (place.isEmpty() || !first))
                place = line.section(QLatin1Char('\t'), 0, 0);
        return place;
    }
    // The program's window, focused, once it is shown.
    bool takeWindow()
    {
        QString found;
        qmWaitFor([&] {
            found = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                      QStringLiteral("^Quillmere$")})
                        .section(QLatin1Char('\n'), 0, 0)
                        .trimmed();
            return !found.isEmpty() || !isRunning();
        });
        if (found.isEmpty())
            return false;
        if (found != m_Window) {
            m_Window = found;
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_Window});
        }
        return true;
    }
    bool xdotool(const QStringList& arguments)
    {
        return runTool(arguments, nullptr) == 0;
    }
    QString xdotoolOutput(const QStringList& arguments)
    {
        QByteArray output;
        runTool(arguments, &output);
        return QString::fromUtf8(output);
    }
    // Runs xdotool on the display with the arguments; its exit code (-1: it
    // did not run or end normally). Started by posix_spawn, which shares the
    // test's memory until the exec: a fork copied the page tables of this
    // large sanitized process for every key and click. Its standard output
    // goes to the output (at most a megabyte), its errors nowhere; one that
    // has not ended after a minute is killed.
    int runTool(const QStringList& arguments, QByteArray* output) const
    {
        QList<QByteArray> words {QByteArrayLiteral("xdotool")};
        for (const QString& argument : arguments)
            words << argument.toUtf8();
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        QList<QByteArray> variables {QByteArrayLiteral("DISPLAY=") + m_DisplayName.toUtf8()};
        for (char** variable = environ; *variable; ++variable)
            if (qstrncmp(*variable, "DISPLAY=", 8) != 0)
                variables << QByteArray(*variable);
        std::vector<char*> envp;
        for (QByteArray& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = ::posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            return -1;
        }
        constexpr qsizetype kMaxOutput = 1024 * 1024;
        constexpr int kToolTimeoutMs = 60000;
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        while (!ended) {
            const qint64 left = kToolTimeoutMs - clock.elapsed();
            pollfd readable {fds[0], POLLIN, 0};
            const int ready = left > 0 ? ::poll(&readable, 1, int(left)) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0) {
                ::kill(pid, SIGKILL);
                break;
            }
            char buffer[4096];
            const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            ended = got <= 0;
            if (got > 0 && output && output->size() < kMaxOutput)
                output->append(buffer, int(std::min<qsizetype>(got, kMaxOutput - output->size())));
        }
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QString m_Folder;
    QString m_DisplayName;
    QString m_Home;
    QString m_Runtime;
    QString m_Window;
    QProcess m_Display;
    QProcess m_TrayHost;
    QProcess m_Program;
    QByteArray m_Output;
    QMap<QString, QString> m_ProgramEnvironment;
    mutable QMap<QString, SLogFile> m_LogFiles;
    mutable QString m_LogText;
};

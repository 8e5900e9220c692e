#pragma once

// The hosting servers of the two-device tests (the log-page server as a
// program, the command-protocol server on a log-page store, Apache with
// mod_dav), one device driver process each, and what two devices must
// agree on.

#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include "../transfer/DAVTestUtil.h"
#include "QmApacheDav.h"
#include "QmDriverProcess.h"
#include "QmLogPageServer.h"
#include "QmTestUtil.h"
#include "QmV3Server.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"

inline const QByteArray kKey = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
inline const QString kDavUser = QStringLiteral("device");
inline const QString kDavPassword = QStringLiteral("secret");

enum class EHosting { eLogPage, eV3, eDav };

inline QString hostingName(EHosting hosting)
{
    switch (hosting) {
    case EHosting::eLogPage: return QStringLiteral("LogPage");
    case EHosting::eV3: return QStringLiteral("V3");
    case EHosting::eDav: return QStringLiteral("WebDAV");
    }
    return QString();
}

inline QString md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// A Space on a hosting server: its URL and the folder the server keeps it in.
class QmHosting
{
public:
    virtual ~QmHosting() = default;
    // Empty when started; otherwise why not (a reason to skip when it starts with "skip").
    virtual QString start() = 0;
    virtual QString spaceUrl() const = 0;
    virtual QString store() const = 0;
    virtual QStringList deviceArguments() const { return {}; }
    // Multi-Space log requests the server answered (-1: not of this protocol).
    virtual int logRequests() const { return -1; }
    // The snapshot threshold the server's statistics give; false where the
    // protocol has no statistics.
    virtual bool setSnapshotThreshold(qint64 threshold) { return threshold <= 0; }
    // A control command of the server ("fault ...", "clearfaults"); false
    // where the server takes none or refused it.
    virtual bool command(const QByteArray& line) { return false; }
};

// The log-page test server as a program of its own.
class QmLogPageHosting : public QmHosting
{
public:
    ~QmLogPageHosting() override
    {
        if (m_Process.state() == QProcess::Running) {
            m_Process.write("quit\n");
            if (!m_Process.waitForFinished(QmDriverProcess::kAnswerMs))
                m_Process.kill();
        }
    }
    QString start() override
    {
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process.start(QStringLiteral(QM_LOG_PAGE_SERVER), {QStringLiteral("00112233445566778899aabbccddeeff")});
        if (!m_Process.waitForStarted(QmDriverProcess::kAnswerMs))
            return QStringLiteral("the log-page server did not start");
        while (m_Port == 0 || m_Root.isEmpty()) {
            while (!m_Process.canReadLine()) {
                if (m_Process.state() != QProcess::Running || !m_Process.waitForReadyRead(QmDriverProcess::kAnswerMs))
                    return QStringLiteral("the log-page server said nothing");
            }
            const QString line = QString::fromLocal8Bit(m_Process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("port ")))
                m_Port = line.mid(5).toUShort();
            else if (line.startsWith(QLatin1String("root ")))
                m_Root = line.mid(5);
        }
        return QString();
    }
    QString spaceUrl() const override
    {
        return QStringLiteral("kx2://7:00112233445566778899aabbccddeeff@127.0.0.1:%1/spaces/s1").arg(m_Port);
    }
    QString store() const override { return m_Root; }
    bool setSnapshotThreshold(qint64 threshold) override { return command("sshot " + QByteArray::number(threshold)); }
    bool command(const QByteArray& line) override
    {
        m_Process.write(line + '\n');
        while (!m_Process.canReadLine()) {
            if (m_Process.state() != QProcess::Running || !m_Process.waitForReadyRead(QmDriverProcess::kAnswerMs))
                return false;
        }
        return m_Process.readLine().trimmed() == "ok";
    }

private:
    QProcess m_Process;
    quint16 m_Port = 0;
    QString m_Root;
};

// The command-protocol test server on its own log-page store.
class QmV3Hosting : public QmHosting
{
public:
    QString start() override
    {
        if (!m_Store.start() || !m_Server.start())
            return QStringLiteral("the command-protocol server did not start");
        m_Server.addSpace(41, QByteArray("v3password"), QStringLiteral("/spaces/v3"));
        return QString();
    }
    QString spaceUrl() const override
    {
        // The Space's URL names the log-page scheme; the device speaks the
        // command protocol to it.
        QUrl url(m_Server.spaceUrl(41));
        url.setScheme(QStringLiteral("kx2"));
        return url.toString();
    }
    QStringList deviceArguments() const override { return {QStringLiteral("--v3")}; }
    QString store() const override { return m_Store.rootPath(); }
    // The Spaces' logs are read by the multi-Space getlog only.
    int logRequests() const override { return m_Server.requests(QStringLiteral("getlog")).size(); }
    bool setSnapshotThreshold(qint64 threshold) override
    {
        m_Server.setSnapshotThreshold(QByteArray::number(threshold));
        return true;
    }

private:
    QmLogPageServer m_Store;
    QmV3Server m_Server{m_Store};
};

// Apache with mod_dav, the Space made by the client's own protocol.
class QmDavHosting : public QmHosting
{
public:
    QString start() override
    {
        if (!QmApacheDav::isInstalled())
            return QStringLiteral("skip: apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)");
        if (!m_Apache.start(kDavUser, kDavPassword))
            return QStringLiteral("Apache did not start: ") + m_Apache.errorLog();
        QmDavProtocol protocol;
        if (!protocol.run([&](CDAV2& p) {
                p.createSpace("device", qmDavUrl(m_Apache.davUrl(), kDavUser, kDavPassword), {{"title", "S1"}});
            })
            || protocol.last().isError())
            return QStringLiteral("the Space was not created on Apache");
        QUrl full = protocol.getUrl().getUrl();
        full.setScheme(QStringLiteral("dav"));
        full.setUserName(kDavUser);
        full.setPassword(kDavPassword);
        m_Url = full.toString();
        return QString();
    }
    QString spaceUrl() const override { return m_Url; }
    QString store() const override { return m_Apache.root(); }

private:
    QmApacheDav m_Apache;
    QString m_Url;
};

// One device: the device driver on its own data folder.
class QmDevice : public QmDriverProcess
{
public:
    QmDevice(const QString& data, const QString& url, const char* device, const QStringList& more)
        : QmDriverProcess(QStringLiteral(QM_E2E_DEVICE), data,
                          QStringList{QStringLiteral("--url"), url, QStringLiteral("--key"),
                                      QString::fromLatin1(kKey.toHex()), QStringLiteral("--device"),
                                      QLatin1String(device)}
                              + more)
    { }

    QJsonObject state()
    {
        const QString answer = ask(QStringLiteral("state"));
        if (!answer.startsWith(QLatin1String("ok ")))
            return {};
        return QJsonDocument::fromJson(answer.mid(3).toUtf8()).object();
    }
};

// What two devices must agree on: the folder, the file rows and the
// version rows by global ID (with the flags every device keeps alike), and
// the log position.
inline QJsonObject shared(const QJsonObject& state)
{
    const int fileFlags = CDBFileFlag::Directory | CDBFileFlag::Trashed | CDBFileFlag::Visible
        | CDBFileFlag::VersionConflict | CDBFileFlag::NameConflict;
    const int versionFlags = CDBVersionFlag::Deleted | CDBVersionFlag::Conflicted;
    QJsonObject files;
    const QJsonObject allFiles = state.value(QStringLiteral("files")).toObject();
    for (auto it = allFiles.begin(); it != allFiles.end(); ++it) {
        QJsonObject row = it.value().toObject();
        row[QStringLiteral("flags")] = row.value(QStringLiteral("flags")).toInt() & fileFlags;
        files[it.key()] = row;
    }
    QJsonObject versions;
    const QJsonObject allVersions = state.value(QStringLiteral("versions")).toObject();
    for (auto it = allVersions.begin(); it != allVersions.end(); ++it) {
        QJsonObject row = it.value().toObject();
        row[QStringLiteral("flags")] = row.value(QStringLiteral("flags")).toInt() & versionFlags;
        row.remove(QStringLiteral("resource"));
        versions[it.key()] = row;
    }
    QJsonObject out;
    out[QStringLiteral("folder")] = state.value(QStringLiteral("folder"));
    out[QStringLiteral("files")] = files;
    out[QStringLiteral("versions")] = versions;
    out[QStringLiteral("comments")] = state.value(QStringLiteral("comments"));
    out[QStringLiteral("logPosition")] = state.value(QStringLiteral("logPosition"));
    return out;
}

// The entries in which two devices' states differ, one a line.
inline std::string differences(const QJsonObject& a, const QJsonObject& b)
{
    QString text;
    for (const QString& section : a.keys() + b.keys()) {
        const QJsonValue va = a.value(section);
        const QJsonValue vb = b.value(section);
        if (va == vb || text.contains(QStringLiteral("[") + section + QStringLiteral("]")))
            continue;
        text += QStringLiteral("[") + section + QStringLiteral("]\n");
        if (!va.isObject() || !vb.isObject()) {
            text += QStringLiteral("  A: %1\n  B: %2\n").arg(va.toVariant().toString(), vb.toVariant().toString());
            continue;
        }
        const QJsonObject oa = va.toObject();
        const QJsonObject ob = vb.toObject();
        QStringList keys = oa.keys() + ob.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            if (oa.value(key) == ob.value(key))
                continue;
            const auto show = [](const QJsonValue& v) {
                return v.isObject() ? QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact))
                                    : v.toVariant().toString();
            };
            text += QStringLiteral("  %1\n    A: %2\n    B: %3\n").arg(key, show(oa.value(key)), show(ob.value(key)));
        }
    }
    return text.toStdString();
}

class SpaceInStepBase
{
protected:
    QString startHosting(EHosting hosting)
    {
        switch (hosting) {
        case EHosting::eLogPage: m_Hosting.reset(new QmLogPageHosting); break;
        case EHosting::eV3: m_Hosting.reset(new QmV3Hosting); break;
        case EHosting::eDav: m_Hosting.reset(new QmDavHosting); break;
        }
        return m_Hosting->start();
    }
    // Starts the hosting and, when it runs, devices A and B; a hosting this
    // machine cannot run skips the test.
    void startHostingAndDevices(EHosting hosting)
    {
        const QString failed = startHosting(hosting);
        if (failed.startsWith(QLatin1String("skip")))
            GTEST_SKIP() << failed.toStdString();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        ASSERT_NO_FATAL_FAILURE(startDevice(m_A, "A"));
        startDevice(m_B, "B");
    }
    QString data(const char* device) const { return m_Dir.filePath(QLatin1String(device)); }
    // The device's Space folder: in its data folder, or beside it.
    QString spaceRoot(const char* device) const
    {
        return m_SpaceBesideData ? m_Dir.filePath(QLatin1String(device) + QStringLiteral("-Space"))
                                 : data(device) + QStringLiteral("/Space");
    }
    QString spaceFile(const char* device, const QString& relative) const
    {
        return spaceRoot(device) + QLatin1Char('/') + relative;
    }
    void startDevice(std::unique_ptr<QmDevice>& device, const char* name, const QStringList& more = {})
    {
        QStringList arguments = m_Hosting->deviceArguments() + more;
        if (m_SpaceBesideData)
            arguments << QStringLiteral("--space-root") << spaceRoot(name);
        device.reset(new QmDevice(data(name), m_Hosting->spaceUrl(), name, arguments));
        ASSERT_TRUE(device->started()) << name;
    }
    static void write(const QString& path, const QByteArray& content)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(qmWriteFile(path, content)) << path.toStdString();
    }
    static void sync(QmDevice& device)
    {
        const QString answer = device.ask(QStringLiteral("sync"));
        ASSERT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
        // What the user interface would show equals the rows after it.
        const QString cache = device.ask(QStringLiteral("item-cache"));
        EXPECT_TRUE(cache.startsWith(QLatin1String("ok "))) << cache.toStdString();
    }
    // A, B, A: every change of either is read back by both.
    void syncAll()
    {
        sync(*m_A);
        sync(*m_B);
        sync(*m_A);
    }
    void expectInStep()
    {
        const QJsonObject a = shared(m_A->state());
        const QJsonObject b = shared(m_B->state());
        EXPECT_FALSE(a.value(QStringLiteral("folder")).toObject().isEmpty());
        EXPECT_TRUE(a == b) << differences(a, b);
    }
    // Keeps what a failed run leaves for a look afterwards.
    void keepOnFailure(const std::string& name)
    {
        m_A.reset();
        m_B.reset();
        m_C.reset();
        const QString target = QStringLiteral(QM_TEST_BINARY_DIR "/e2e-failures/") + QString::fromStdString(name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        for (const char* device : {"A", "B", "C"}) {
            if (QFileInfo::exists(data(device)))
                QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), data(device), target});
            if (m_SpaceBesideData && QFileInfo::exists(spaceRoot(device)))
                QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), spaceRoot(device), target});
        }
        if (m_Hosting)
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_Hosting->store(), target + QStringLiteral("/server")});
        std::cerr << "the data folders and the server's store are in " << target.toStdString() << std::endl;
    }

    QmTestDir m_Dir;
    std::unique_ptr<QmHosting> m_Hosting;
    std::unique_ptr<QmDevice> m_A;
    std::unique_ptr<QmDevice> m_B;
    std::unique_ptr<QmDevice> m_C;
    // The Space folders lie beside the data folders (a file list's copy
    // takes its content from there; the program imports nothing out of its
    // own data folder).
    bool m_SpaceBesideData = false;
};

// Two devices, A and B, of one Space on the log-page server; a failed test
// leaves their folders under its fixture's name.
class LogPageTwoDevicesTest : public SpaceInStepBase, public ::testing::Test
{
protected:
    explicit LogPageTwoDevicesTest(const char* failureName) : m_FailureName(failureName)
    {
        m_SpaceBesideData = true;
    }
    // The rows of a list on a device: "versions PATH", "comments PATH" or "activities".
    static QJsonArray rows(QmDevice& device, const QString& what)
    {
        const QString answer = device.ask(QStringLiteral("rows ") + what);
        EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
        return QJsonDocument::fromJson(answer.mid(3).toUtf8()).array();
    }
    void SetUp() override { startHostingAndDevices(EHosting::eLogPage); }
    void TearDown() override
    {
        if (HasFailure())
            keepOnFailure(m_FailureName);
    }

private:
    const char* m_FailureName;
};


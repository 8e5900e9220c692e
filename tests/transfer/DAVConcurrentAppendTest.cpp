// Two devices append to one WebDAV log at the same time, each with its own
// connection to a real Apache: every message lands exactly once, the numbers
// have no gaps, and two readers read the same sequence; so does a third
// device that read the log while it grew.
#include <QDir>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "DAVTestUtil.h"
#include "QmApacheDav.h"
#include "TransferTestUtil.h"
#include "transfer/CDAVListing.h"

namespace {

constexpr int kAppendsPerDevice = 500;
constexpr int kConcurrentPageSize = 100;
constexpr int kAppendWaitMs = 900000;

// One device: appends its messages one after the other, each at the slot
// after the one its previous message landed on.
class DavAppender
{
public:
    DavAppender(int device, const CTransferUrl& space, const QString& folder)
        : m_Device(device)
        , m_Space(space)
        , m_Folder(folder)
    {
        QObject::connect(&m_Protocol, &ATransferProtocol::doRequestFinished, &m_Protocol,
            [this](const ATransfer& result) { onFinished(result); }, Qt::QueuedConnection);
    }

    void start() { appendNext(); }
    bool finished() const { return m_Done == kAppendsPerDevice || m_Failures > 20; }
    int done() const { return m_Done; }
    int failures() const { return m_Failures; }

private:
    void appendNext()
    {
        const QString id = qmDavGlobalId(m_Device, m_Done);
        const QString path = m_Folder + QLatin1Char('/') + id;
        if (!qmWriteFile(path, "device " + QByteArray::number(m_Device) + " message " + QByteArray::number(m_Done))) {
            m_Failures = 1000;
            return;
        }
        m_Protocol.putLog(CPath(path), m_Space, m_Protocol.createLogPos(QString::number(m_Next), kConcurrentPageSize), 1);
    }
    void onFinished(const ATransfer& result)
    {
        if (result.isError()) {
            // As the upload task would: the same message again later.
            ++m_Failures;
        } else {
            uint page = 0;
            uint offset = 0;
            if (CDAVListing::getPageAndMessage(m_Protocol.webDav()->targetPath(), &page, &offset))
                m_Next = qint64(page) * kConcurrentPageSize + offset + 1;
            ++m_Done;
        }
        if (!finished())
            appendNext();
    }

    int m_Device;
    CTransferUrl m_Space;
    QString m_Folder;
    QmDavProtocol m_Protocol;
    int m_Done = 0;
    int m_Failures = 0;
    qint64 m_Next = 0;
};

// A third device that polls the log while the others append, as the log
// poller does: from where its last read ended, again at once after a read
// that found messages, after a short pause after one that found none.
class DavPollingReader
{
public:
    explicit DavPollingReader(const CTransferUrl& space)
        : m_Space(space)
    {
        m_Pause.setSingleShot(true);
        m_Pause.setInterval(100);
        QObject::connect(&m_Pause, &QTimer::timeout, &m_Protocol, [this] { readNext(); });
        QObject::connect(&m_Protocol, &ATransferProtocol::doRequestFinished, &m_Protocol,
            [this](const ATransfer& result) { onFinished(result); }, Qt::QueuedConnection);
    }

    void start() { readNext(); }
    // Reads on until a read finds nothing new after this call.
    void finish() { m_Finishing = true; }
    bool finished() const { return m_Finished || m_Failed; }
    bool failed() const { return m_Failed; }
    const QList<QByteArray>& ids() const { return m_Ids; }
    int reads() const { return m_Reads; }

private:
    void readNext()
    {
        m_Protocol.records.clear();
        m_FinishingAtStart = m_Finishing;
        m_Protocol.getLog(QSharedPointer<CSpace>(), m_Space,
            m_Protocol.createLogPos(QString::number(m_Ids.size()), kConcurrentPageSize), CPath(), 1);
    }
    void onFinished(const ATransfer& result)
    {
        ++m_Reads;
        if (result.isError() && !result.isNotFound()) {
            m_Failed = true;
            return;
        }
        for (const auto& record : qAsConst(m_Protocol.records)) {
            if (record.position != QString::number(m_Ids.size())) {
                m_Failed = true;
                return;
            }
            m_Ids << record.id;
        }
        if (m_Protocol.records.isEmpty() && m_FinishingAtStart) {
            m_Finished = true;
            return;
        }
        if (m_Protocol.records.isEmpty())
            m_Pause.start();
        else
            readNext();
    }

    CTransferUrl m_Space;
    QmDavProtocol m_Protocol;
    QTimer m_Pause;
    QList<QByteArray> m_Ids;
    int m_Reads = 0;
    bool m_Finishing = false;
    bool m_FinishingAtStart = false;
    bool m_Finished = false;
    bool m_Failed = false;
};

// Reads the whole log from the start, ten messages a request.
QList<QByteArray> davReadAll(QmDavProtocol& reader, const CTransferUrl& space, bool* ok)
{
    QList<QByteArray> ids;
    *ok = false;
    for (int guard = 0; guard < 1000; ++guard) {
        const qint64 from = ids.size();
        if (!reader.run([&](CDAV2& p) {
                p.getLog(QSharedPointer<CSpace>(), space, p.createLogPos(QString::number(from), kConcurrentPageSize),
                    CPath(), 1);
            }))
            return ids;
        if (reader.last().isError())
            return ids;
        if (reader.records.isEmpty()) {
            *ok = true;
            return ids;
        }
        for (const auto& record : reader.records) {
            if (record.position != QString::number(ids.size()))
                return ids;
            ids << record.id;
        }
    }
    return ids;
}

} // namespace

TEST(DAVConcurrentAppend, TwoDevicesAppendToOneLogAtOnce)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    ASSERT_TRUE(apache.start(QStringLiteral("davuser"), QStringLiteral("dav secret"))) << apache.errorLog().toStdString();
    const CTransferUrl server = qmDavUrl(apache.davUrl(), QStringLiteral("davuser"), QStringLiteral("dav secret"));
    QmDavProtocol creator;
    ASSERT_TRUE(creator.run([&](CDAV2& p) { p.createSpace("device", server, {{"title", "Shared"}}); }));
    ASSERT_FALSE(creator.last().isError()) << qmDavDescribe(creator.last());
    const CTransferUrl space = creator.getUrl();

    QmTestDir files;
    ASSERT_TRUE(QDir().mkpath(files.filePath(QStringLiteral("1"))));
    ASSERT_TRUE(QDir().mkpath(files.filePath(QStringLiteral("2"))));
    DavAppender first(1, space, files.filePath(QStringLiteral("1")));
    DavAppender second(2, space, files.filePath(QStringLiteral("2")));
    DavPollingReader poller(space);
    first.start();
    second.start();
    poller.start();
    ASSERT_TRUE(qmWaitFor([&] { return first.finished() && second.finished(); }, kAppendWaitMs))
        << first.done() << ' ' << second.done();
    poller.finish();
    ASSERT_TRUE(qmWaitFor([&] { return poller.finished(); }, kAppendWaitMs)) << poller.ids().size();
    ASSERT_EQ(first.done(), kAppendsPerDevice) << first.failures();
    ASSERT_EQ(second.done(), kAppendsPerDevice) << second.failures();

    // Apache checks a MOVE's destination before it renames onto it, so a move
    // that started before another device's rename can still replace that
    // message. The replaced device reads its message back only once the
    // uploads it saw beside it have moved, finds it replaced and appends it
    // again: nothing is lost.
    constexpr int kTotal = 2 * kAppendsPerDevice;

    // Two readers read the same sequence, numbered without gaps, no message twice.
    QmDavProtocol readerA;
    QmDavProtocol readerB;
    bool okA = false;
    bool okB = false;
    const QList<QByteArray> a = davReadAll(readerA, space, &okA);
    const QList<QByteArray> b = davReadAll(readerB, space, &okB);
    ASSERT_TRUE(okA);
    ASSERT_TRUE(okB);
    EXPECT_EQ(a, b);
    QSet<QByteArray> unique;
    for (const QByteArray& id : a)
        unique.insert(id);
    EXPECT_EQ(unique.size(), a.size());
    EXPECT_EQ(a.size(), kTotal);
    int missing = 0;
    for (int device = 1; device <= 2; ++device) {
        for (int i = 0; i < kAppendsPerDevice; ++i)
            missing += unique.contains(qmDavGlobalId(device, i).toLatin1()) ? 0 : 1;
    }
    EXPECT_EQ(missing, kTotal - a.size());

    // The device that read while the others appended read the same sequence:
    // no message replaced after it was read stayed in it.
    EXPECT_FALSE(poller.failed());
    EXPECT_GT(poller.reads(), kTotal / CWebDAV2::kMessagesPerDownload);
    EXPECT_EQ(poller.ids(), a);

    // On the server: only message files, and the whole log read.
    const QDir log(apache.root() + QStringLiteral("/Shared/log"));
    int stored = 0;
    for (const QString& page : log.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& name : QDir(log.filePath(page)).entryList(QDir::Files)) {
            EXPECT_TRUE(name.endsWith(QLatin1Char('M'))) << name.toStdString();
            ++stored;
        }
    }
    EXPECT_EQ(stored, a.size());
}

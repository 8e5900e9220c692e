// The command protocol's request engine against the in-process test server:
// block-wise uploads that resume where the server stopped, downloads that
// follow a location with range resumes, HTTP 413 halving, redirections, and
// that nothing but block bytes ever reaches a downloaded file.
#include <QFile>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "QmLogPageServer.h"
#include "QmV3Server.h"
#include "TransferTestUtil.h"
#include "V3TestUtil.h"
#include "core/CSpaceManager.h"
#include "cryptography/CHash.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/CHostServerProtocolV3Private.h"

namespace {

const qint64 kV3Spid = 41;
const QString kV3Folder = QStringLiteral("/spaces/41");
const qint64 kMiB = 1024 * 1024;

QByteArray v3RandomBytes(qint64 size)
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    QRandomGenerator generator {quint32(size)};
    for (int i = 0; i + 4 <= bytes.size(); i += 4) {
        const quint32 word = generator.generate();
        memcpy(bytes.data() + i, &word, 4);
    }
    return bytes;
}

class V3EngineTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        ASSERT_TRUE(m_Store.start());
        ASSERT_TRUE(m_V3.start());
        m_V3.addSpace(kV3Spid, "pw41", kV3Folder);
        m_Url = CTransferUrl(m_V3.spaceUrl(kV3Spid));
        m_Space->record().SpaceURL = m_Url;
        spaceManager()->addSpace(m_Space);
        CHostServerProtocolV3::sOffset = 0;
    }
    void TearDown() override { spaceManager()->forgetSpace(m_SpaceID); }

    QString local(const QString& name) const { return m_Database.path() + QLatin1Char('/') + name; }
    CV3Args blockArgs(const QByteArray& name, qint64 offset, qint64 length, const QByteArray& md5, bool last,
        const QByteArray& fileMd5) const
    {
        CV3Args args("putblob");
        args.append('/' + name);
        args.addSpaceArgs(m_Url, 0);
        args.addArg("boff", offset);
        args.addArg("dlen", length);
        args.addArg("bmd5", md5);
        if (last)
            args.addArg("fmd5", fileMd5);
        args.sign(m_Url);
        return args;
    }
    // Uploads a local file as a blob of that name.
    COneSpaceReply<CNothingAdditionally> upload(CHostServerProtocolV3& protocol, const QString& path,
        const QByteArray& name)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray fileMd5 = CHash::md5(qmReadFile(path)).toHex();
        CV3Args length("lenblob");
        length.append('/' + name);
        length.addSpaceArgs(m_Url, 0);
        length.sign(m_Url);
        return protocol.d_func()->sendFile(m_Url, length, &file, m_SpaceID,
            [&](qint64 offset, qint64 size, const QByteArray& md5) {
                return blockArgs(name, offset, size, md5, offset + size == file.size(), fileMd5);
            });
    }
    ATransfer download(CHostServerProtocolV3& protocol, const QByteArray& name, const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        return protocol.d_func()->receiveFile(m_Url, &file, m_SpaceID, [&](qint64 offset, qint64 size) {
            CV3Args args("getblob");
            args.append('/' + name);
            args.addSpaceArgs(m_Url, 0);
            args.addArg("boff", offset);
            args.addArg("dlen", size);
            args.sign(m_Url);
            return args;
        });
    }
    QList<qint64> sentLengths() const
    {
        QList<qint64> lengths;
        for (const auto& request : m_V3.requests(QStringLiteral("putblob")))
            lengths << request.args.value("dlen").value(0).toLongLong();
        return lengths;
    }
    QByteArray stored(const QByteArray& name) const { return m_Store.readFile(kV3Folder + "/data/" + name); }
    void storeBlob(const QByteArray& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(m_Store.writeFile(kV3Folder + "/data/" + name, bytes));
    }

    QmLogPageServer m_Store;
    QmV3Server m_V3 {m_Store};
    CTransferUrl m_Url;
    QmSettingsGuard m_Settings {{ESetting::BlockSizeV3}};
};

TEST_F(V3EngineTest, UploadGoesInBlocksWithTheFileDigestOnTheLast)
{
    const QByteArray content = v3RandomBytes(25 * kMiB);
    ASSERT_TRUE(qmWriteFile(local("big"), content));
    CHostServerProtocolV3 protocol;
    const auto reply = upload(protocol, local("big"), "big");
    EXPECT_FALSE(reply.result.isError()) << qmV3Text(reply.result);
    EXPECT_EQ(sentLengths(), (QList<qint64> {10 * kMiB, 10 * kMiB, 5 * kMiB}));
    const auto blocks = m_V3.requests(QStringLiteral("putblob"));
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_FALSE(blocks.at(0).args.contains("fmd5"));
    EXPECT_FALSE(blocks.at(1).args.contains("fmd5"));
    EXPECT_TRUE(blocks.at(2).args.contains("fmd5"));
    EXPECT_TRUE(stored("big") == content);
}

TEST_F(V3EngineTest, BlocksGoDirectUnlessTheEngineHasProxySettingsOfItsOwn)
{
    settings()->setSetting(ESetting::BlockSizeV3, 1024);
    const QByteArray content = v3RandomBytes(3 * kMiB + 5);
    ASSERT_TRUE(qmWriteFile(local("p"), content));
    for (const bool ownProxySettings : {false, true}) {
        SCOPED_TRACE(ownProxySettings ? "engine" : "direct");
        storeBlob("p", QByteArray());
        CHostServerProtocolV3 protocol;
        if (ownProxySettings)
            protocol.engine()->setProxyConfiguration(2, QNetworkProxy(QNetworkProxy::NoProxy));
        const auto reply = upload(protocol, local("p"), "p");
        EXPECT_FALSE(reply.result.isError()) << qmV3Text(reply.result);
        EXPECT_TRUE(stored("p") == content);
        // The length query always goes through the engine, the blocks only with proxy settings.
        EXPECT_EQ(protocol.engine()->getRequestUrl().getUrl().path().contains(QLatin1String("/putblob/")),
            ownProxySettings);
        EXPECT_FALSE(download(protocol, "p", local("p2")).isError());
        EXPECT_TRUE(qmReadFile(local("p2")) == content);
    }
}

TEST_F(V3EngineTest, UploadResumesAtTheServersLength)
{
    settings()->setSetting(ESetting::BlockSizeV3, 256);
    const QByteArray content = v3RandomBytes(700000);
    ASSERT_TRUE(qmWriteFile(local("f"), content));
    struct Case {
        const char* name;
        QByteArray held; // what the server holds of the blob
        QByteArray lengthOverride;
        qint64 firstOffset;
    };
    const Case cases[] = {
        {"part held", content.left(300000), QByteArray(), 300000},
        {"more than the file", v3RandomBytes(800000), QByteArray(), 0},
        {"negative length", QByteArray(), "-5", 0},
        {"all held", content, QByteArray(), 700000},
    };
    for (const auto& c : cases) {
        QmLogCapture log;
        storeBlob("f", c.held);
        m_V3.setLengthOverride(c.lengthOverride);
        m_V3.clearRequests();
        CHostServerProtocolV3 protocol;
        QList<qint64> progress;
        QObject::connect(&protocol, &CHostServerProtocolV3::doUploadProgress,
            [&](qlonglong done, qlonglong total) { progress << done << total; });
        const auto reply = upload(protocol, local("f"), "f");
        EXPECT_FALSE(reply.result.isError()) << c.name << qmV3Text(reply.result);
        const auto blocks = m_V3.requests(QStringLiteral("putblob"));
        ASSERT_FALSE(blocks.isEmpty()) << c.name;
        EXPECT_EQ(blocks.first().args.value("boff").value(0).toLongLong(), c.firstOffset) << c.name;
        EXPECT_TRUE(stored("f") == content) << c.name;
        // Shifted progress counts from where the server stood, of the whole file.
        bool shifted = false;
        for (int i = 0; i + 1 < progress.size(); i += 2) {
            if (progress.at(i + 1) == content.size()) {
                shifted = true;
                EXPECT_GE(progress.at(i), c.firstOffset) << c.name;
            }
        }
        if (c.firstOffset < 700000) {
            EXPECT_TRUE(shifted) << c.name;
        }
        if (c.firstOffset == 700000) {
            EXPECT_EQ(sentLengths(), QList<qint64> {0}) << c.name;
        }
    }
    m_V3.setLengthOverride(QByteArray());
}

TEST_F(V3EngineTest, TooLargeBlocksAreHalvedDownToTheMinimum)
{
    settings()->setSetting(ESetting::BlockSizeV3, 1024);
    const QByteArray content = v3RandomBytes(kMiB + 1000);
    ASSERT_TRUE(qmWriteFile(local("h"), content));
    QmLogCapture log;
    m_V3.setMaxBlock(300000);
    {
        CHostServerProtocolV3 protocol;
        const auto reply = upload(protocol, local("h"), "h");
        EXPECT_FALSE(reply.result.isError()) << qmV3Text(reply.result);
        const QList<qint64> lengths = sentLengths();
        ASSERT_GE(lengths.size(), 3);
        EXPECT_EQ(lengths.mid(0, 3), (QList<qint64> {kMiB, kMiB / 2, 262144}));
        for (qint64 length : lengths.mid(3))
            EXPECT_LE(length, 262144);
        EXPECT_TRUE(stored("h") == content);
    }
    // Even the minimum is too large: the fourth 413 in a row ends the upload.
    m_V3.setMaxBlock(100000);
    m_V3.clearRequests();
    storeBlob("h", QByteArray());
    CHostServerProtocolV3 protocol;
    const auto reply = upload(protocol, local("h"), "h");
    EXPECT_TRUE(reply.result.isError());
    EXPECT_EQ(reply.result.httpStatus, 413);
    EXPECT_EQ(sentLengths(), (QList<qint64> {kMiB, kMiB / 2, 262144, 262144}));
}

// A server that keeps saying its verification still runs: the upload fails
// after a bounded number of blocks instead of sending them for ever.
TEST_F(V3EngineTest, AnUploadEndsWhenTheVerificationNeverDoes)
{
    const QByteArray content = v3RandomBytes(300000);
    ASSERT_TRUE(qmWriteFile(local("v"), content));
    QmV3Server::Fault fault;
    fault.command = QStringLiteral("putblob");
    fault.kind = QmV3Server::eServerError;
    fault.code = -6;
    fault.count = -1;
    m_V3.addFault(fault);
    QmLogCapture log;
    CHostServerProtocolV3 protocol;
    const auto reply = upload(protocol, local("v"), "v");
    EXPECT_TRUE(reply.result.isError());
    EXPECT_EQ(reply.result.errorCode, int(ATransfer::eHostServerErrorPutVerifyTimeout));
    EXPECT_LE(m_V3.requests(QStringLiteral("putblob")).size(), CHostServerProtocolV3Private::kVerifyRepeats + 2);
    EXPECT_TRUE(log.contains(QStringLiteral("verification still running")));
}

TEST_F(V3EngineTest, DownloadInBlocksAndThroughALocation)
{
    settings()->setSetting(ESetting::BlockSizeV3, 256);
    const QByteArray blob = v3RandomBytes(600000);
    const QByteArray exact = v3RandomBytes(2 * 262144);
    storeBlob("b", blob);
    storeBlob("x", exact);
    CHostServerProtocolV3 protocol;
    EXPECT_FALSE(download(protocol, "b", local("b")).isError());
    EXPECT_TRUE(qmReadFile(local("b")) == blob);
    EXPECT_EQ(m_V3.requests(QStringLiteral("getblob")).size(), 3);
    // A last block of exactly one block size is followed by an empty one.
    m_V3.clearRequests();
    EXPECT_FALSE(download(protocol, "x", local("x")).isError());
    EXPECT_TRUE(qmReadFile(local("x")) == exact);
    EXPECT_EQ(m_V3.requests(QStringLiteral("getblob")).size(), 3);
    // A block whose connection closed before its promised length is asked
    // for again, never stored as the blob's short last block.
    QmV3Server::Fault cut;
    cut.command = QStringLiteral("getblob");
    cut.kind = QmV3Server::eDrop;
    m_V3.addFault(cut);
    EXPECT_FALSE(download(protocol, "b", local("cut")).isError());
    EXPECT_TRUE(qmReadFile(local("cut")) == blob);

    // A location: a plain ranged GET, resumed after a broken answer.
    m_V3.setLocations(true);
    QmLogPageServer::Fault drop;
    drop.method = QStringLiteral("GET");
    drop.pathPart = QStringLiteral("/plain/");
    drop.kind = QmLogPageServer::eDropMidBody;
    drop.dropAfter = 100000;
    m_Store.addFault(drop);
    m_Store.clearRequests();
    QmLogCapture log;
    const ATransfer result = download(protocol, "b", local("loc"));
    EXPECT_FALSE(result.isError()) << qmV3Text(result);
    EXPECT_TRUE(qmReadFile(local("loc")) == blob);
    // The network library may send the first GET once more by itself on the
    // closed connection; the resumed one asks for what did not arrive.
    const auto plain = m_Store.requests();
    ASSERT_GE(plain.size(), 2);
    EXPECT_TRUE(plain.first().headers.value(QStringLiteral("range")).isEmpty());
    EXPECT_EQ(plain.last().headers.value(QStringLiteral("range")), QStringLiteral("bytes=100000-"));
}

TEST_F(V3EngineTest, LocationsWithCredentialsOrOtherSchemesAreRefused)
{
    storeBlob("b", "blob bytes");
    m_V3.setLocations(true);
    const QByteArray base = m_Store.baseUrl().toUtf8();
    const QByteArray refused[] = {
        QByteArray(base).replace("http://", "http://user:secret@") + "/plain/spaces/41/data/b",
        QByteArray(base).replace("http://", "ftp://") + "/plain/spaces/41/data/b",
        "file:///etc/passwd",
    };
    QmLogCapture log;
    for (const QByteArray& loc : refused) {
        m_V3.setLocationOverride(loc);
        m_Store.clearRequests();
        CHostServerProtocolV3 protocol;
        const ATransfer result = download(protocol, "b", local("r"));
        EXPECT_TRUE(result.isError()) << loc.constData();
        EXPECT_EQ(m_Store.requestCount(), 0) << loc.constData();
        EXPECT_TRUE(qmReadFile(local("r")).isEmpty());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("refused download location")));
}

TEST_F(V3EngineTest, OnlyBlockBytesReachTheFile)
{
    settings()->setSetting(ESetting::BlockSizeV3, 1024);
    const QByteArray blob = v3RandomBytes(1500000);
    storeBlob("b", blob);
    QmLogCapture log;
    // 413 twice during the download: the file still equals the blob.
    m_V3.setMaxBlock(300000);
    {
        CHostServerProtocolV3 protocol;
        EXPECT_FALSE(download(protocol, "b", local("b")).isError());
        EXPECT_TRUE(qmReadFile(local("b")) == blob);
    }
    m_V3.setMaxBlock(64 * kMiB);

    struct Case {
        const char* name;
        QmV3Server::EFaultKind kind;
        int code;
        int protocolError;
    };
    const Case cases[] = {
        {"missing blob", QmV3Server::eServerError, -25015, 0},
        {"html", QmV3Server::eHtml, 0, int(ATransfer::eProtocolUnexpectedHTMLPage)},
        {"forged", QmV3Server::eForgedError, -25015, int(ATransfer::eProtocolAuthenticationError)},
        {"status", QmV3Server::eStatus, 500, 0},
    };
    for (const auto& c : cases) {
        // The first block arrives, the second answer is the fault.
        m_V3.clearFaults();
        QmV3Server::Fault fault;
        fault.command = QStringLiteral("getblob");
        fault.kind = c.kind;
        fault.code = c.code;
        fault.count = -1;
        CHostServerProtocolV3 protocol;
        QFile file(local("f"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        int calls = 0;
        const ATransfer result = protocol.d_func()->receiveFile(m_Url, &file, m_SpaceID, [&](qint64 offset, qint64 size) {
            if (++calls == 2)
                m_V3.addFault(fault);
            CV3Args args("getblob");
            args.append(QByteArray("/b"));
            args.addSpaceArgs(m_Url, 0);
            args.addArg("boff", offset);
            args.addArg("dlen", size);
            args.sign(m_Url);
            return args;
        });
        file.close();
        EXPECT_TRUE(result.isError()) << c.name;
        if (c.protocolError) {
            EXPECT_EQ(result.protocolError, c.protocolError) << c.name;
        }
        EXPECT_TRUE(qmReadFile(local("f")) == blob.left(1024 * 1024)) << c.name;
    }
    m_V3.clearFaults();
}

TEST_F(V3EngineTest, TwoRedirectionsAreFollowedAThirdFails)
{
    storeBlob("r", "1234");
    CV3Args args("lenblob");
    args.append(QByteArray("/r"));
    args.addSpaceArgs(m_Url, 0);
    args.sign(m_Url);
    QmLogCapture log;
    for (const int redirects : {2, 3}) {
        m_V3.addFault({QStringLiteral("lenblob"), QmV3Server::eRedirect, 0, redirects});
        CHostServerProtocolV3 protocol;
        auto* d = protocol.d_func();
        const bool ok = d->getRequest(args.toUrl(m_Url));
        EXPECT_EQ(ok, redirects == 2);
        if (redirects == 2) {
            const auto reply = d->handleOneSpaceReply<CGetLenReply>(1, args.getAuth(), {{QStringLiteral("41"), m_SpaceID}});
            EXPECT_FALSE(reply.result.isError()) << qmV3Text(reply.result);
            EXPECT_EQ(reply.additional.value.flen, 4);
        } else {
            EXPECT_EQ(d->getStatus().m_NetworkError, 10);
            EXPECT_EQ(d->getStatus().m_ErrorText, QStringLiteral("Too many Redirects"));
        }
    }
}

// A redirected block goes on at the redirection's target, direct or through
// the engine: its body is not sent to the refusing URL a second time.
TEST_F(V3EngineTest, ARedirectedBlockFollowsItsRedirection)
{
    settings()->setSetting(ESetting::BlockSizeV3, 1024);
    const QByteArray content = v3RandomBytes(kMiB + 7);
    ASSERT_TRUE(qmWriteFile(local("m"), content));
    QmLogCapture log;
    for (const bool ownProxySettings : {false, true}) {
        SCOPED_TRACE(ownProxySettings ? "engine" : "direct");
        storeBlob("m", QByteArray());
        for (const char* command : {"putblob", "getblob"})
            m_V3.addFault({QString::fromLatin1(command), QmV3Server::eRedirectAway, 0, 1});
        const int before = m_V3.requests().size();
        CHostServerProtocolV3 protocol;
        if (ownProxySettings)
            protocol.engine()->setProxyConfiguration(2, QNetworkProxy(QNetworkProxy::NoProxy));
        const auto reply = upload(protocol, local("m"), "m");
        EXPECT_FALSE(reply.result.isError()) << qmV3Text(reply.result);
        EXPECT_TRUE(stored("m") == content);
        EXPECT_FALSE(download(protocol, "m", local("m2")).isError());
        EXPECT_TRUE(qmReadFile(local("m2")) == content);
        for (const char* command : {"putblob", "getblob"}) {
            SCOPED_TRACE(command);
            QList<QByteArray> queries;
            const QList<QmV3Server::Request> all = m_V3.requests();
            for (int i = before; i < all.size(); ++i) {
                if (all.at(i).command == QLatin1String(command))
                    queries << all.at(i).query;
            }
            // The first block was refused once and then sent to the target only.
            ASSERT_GE(queries.size(), 2);
            EXPECT_EQ(queries.at(0), QByteArray());
            EXPECT_EQ(queries.at(1), QByteArray("moved=1"));
        }
    }
}

TEST_F(V3EngineTest, PasswordNeverTravels)
{
    storeBlob("p", "x");
    CHostServerProtocolV3 protocol;
    CV3Args args("lenblob");
    args.append(QByteArray("/p"));
    args.addSpaceArgs(m_Url, 0);
    args.sign(m_Url);
    const CTransferUrl url = args.toUrl(m_Url);
    ASSERT_FALSE(url.getPassword().isEmpty());
    protocol.d_func()->getRequest(url);
    EXPECT_TRUE(protocol.engine()->getRequestUrl().getPassword().isEmpty());
    EXPECT_TRUE(protocol.engine()->getRequestUrl().getUserName().isEmpty());
    const auto reply = protocol.d_func()->handleOneSpaceReply<CGetLenReply>(1, args.getAuth(), {{QStringLiteral("41"), m_SpaceID}});
    EXPECT_FALSE(reply.result.isError()) << qmV3Text(reply.result);
}

} // namespace

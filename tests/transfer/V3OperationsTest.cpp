// The command protocol's operations against the in-process test server: the
// arguments of each command, where the file digest, expiry and password go,
// the option bits, the split of long delete requests and refused names.
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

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
#include "transfer/CLogMessage.h"
#include "transfer/CV3Args.h"

namespace {

const QString kOpsFolder = QStringLiteral("/spaces/41");

class V3OperationsTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        ASSERT_TRUE(m_Store.start());
        ASSERT_TRUE(m_V3.start());
        m_V3.addSpace(41, "pw41", kOpsFolder);
        m_Url = CTransferUrl(m_V3.spaceUrl(41));
        m_Space->record().SpaceURL = m_Url;
        spaceManager()->addSpace(m_Space);
        CHostServerProtocolV3::sOffset = 0;
        settings()->setSetting(ESetting::BlockSizeV3, 256);
    }
    void TearDown() override { spaceManager()->forgetSpace(m_SpaceID); }
    CPath local(const QString& name, const QByteArray& content) const
    {
        const QString path = m_Database.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(qmWriteFile(path, content));
        return CPath(path);
    }
    QByteArray arg(const QmV3Server::Request& request, const char* key) const
    {
        return request.args.value(key).value(0);
    }

    QmLogPageServer m_Store;
    QmV3Server m_V3 {m_Store};
    CTransferUrl m_Url;
    CHostServerProtocolV3 m_Protocol;
    QmSettingsGuard m_Settings {{ESetting::BlockSizeV3}};
};

TEST_F(V3OperationsTest, LogAndBlobCommands)
{
    QmLogCapture log;
    const CPath message = local(QStringLiteral("0123456789ABCDEFGHJKMNPQRSTUVXYZ"), "message");
    for (const int kind : {1, 2}) {
        m_V3.clearRequests();
        const ATransfer result = m_Protocol.putLog(m_SpaceID, message, m_Url, 0, 5, kind);
        EXPECT_FALSE(result.isError()) << qmV3Text(result);
        EXPECT_EQ(result.job, int(ATransfer::ePutLog));
        const auto sent = m_V3.requests(QStringLiteral("putlog"));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().pieces, QByteArrayList {kind == 2 ? "snapshot" : "protolog"});
        EXPECT_EQ(arg(sent.first(), "spid"), QByteArray("41"));
        EXPECT_EQ(arg(sent.first(), "rid"), QByteArray("5"));
        const QByteArray record = CLogMessage::serialize("0123456789ABCDEFGHJKMNPQRSTUVXYZ", "message");
        EXPECT_EQ(arg(sent.first(), "dlen").toLongLong(), record.size());
        EXPECT_EQ(arg(sent.first(), "bmd5"), CHash::md5(record).toHex());
    }
    // Nothing to read: a local failure, nothing sent.
    m_V3.clearRequests();
    const ATransfer missing = m_Protocol.putLog(m_SpaceID, CPath(m_Database.path() + "/none"), m_Url, 0, 0, 1);
    EXPECT_EQ(missing.protocolError, int(ATransfer::eProtocolReadingSource));
    EXPECT_EQ(missing.job, int(ATransfer::ePutLog));
    EXPECT_TRUE(m_V3.requests().isEmpty());

    // A blob of three blocks: the file digest on the last one only.
    QByteArray content(600000, 'a');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    const CPath blob = local(QStringLiteral("b1"), content);
    ATransfer put = m_Protocol.putBlob(m_SpaceID, blob, m_Url, CHash::md5(content), 0, 0);
    EXPECT_FALSE(put.isError()) << qmV3Text(put);
    EXPECT_EQ(put.job, int(ATransfer::ePutBlob));
    const auto blocks = m_V3.requests(QStringLiteral("putblob"));
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(m_V3.requests(QStringLiteral("lenblob")).size(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks.at(i).pieces, QByteArrayList {"b1"});
        EXPECT_EQ(blocks.at(i).args.contains("fmd5"), i == 2);
        EXPECT_EQ(arg(blocks.at(i), "boff").toLongLong(), i * 262144);
    }
    EXPECT_EQ(arg(blocks.at(2), "fmd5"), CHash::md5(content).toHex());
    EXPECT_TRUE(m_Store.readFile(kOpsFolder + "/data/b1") == content);

    // Without a digest: logged and sent empty.
    m_V3.clearRequests();
    const CPath small = local(QStringLiteral("b2"), "small");
    EXPECT_FALSE(m_Protocol.putBlob(m_SpaceID, small, m_Url, QByteArray(), 0, 0).isError());
    EXPECT_TRUE(log.contains(QStringLiteral("no MD5 check for this blob")));
    ASSERT_EQ(m_V3.requests(QStringLiteral("putblob")).size(), 1);
    EXPECT_TRUE(m_V3.requests(QStringLiteral("putblob")).first().args.value("fmd5") == QByteArrayList {QByteArray()});

    // Download into a file named after the blob, from offset 0.
    const QString dest = m_Database.path() + QStringLiteral("/dl");
    QDir().mkpath(dest);
    ASSERT_TRUE(qmWriteFile(dest + QStringLiteral("/b1"), "old content that is longer than nothing"));
    const ATransfer got = m_Protocol.getBlob(m_SpaceID, CPath(dest + QStringLiteral("/b1")), m_Url, 0, 0);
    EXPECT_FALSE(got.isError()) << qmV3Text(got);
    EXPECT_EQ(got.job, int(ATransfer::eGetBlob));
    EXPECT_TRUE(qmReadFile(dest + QStringLiteral("/b1")) == content);

    const ATransfer deleted = m_Protocol.deleteBlobs(m_SpaceID, QByteArray("b1"), m_Url, 0, 0);
    EXPECT_FALSE(deleted.isError()) << qmV3Text(deleted);
    EXPECT_EQ(deleted.job, int(ATransfer::eDeleteBlob));
    EXPECT_FALSE(m_Store.exists(kOpsFolder + "/data/b1"));

    const ATransfer space = m_Protocol.deleteSpace(m_SpaceID, m_Url, 0, 0);
    EXPECT_FALSE(space.isError()) << qmV3Text(space);
    EXPECT_EQ(space.job, int(ATransfer::eDeleteSpace));
    EXPECT_FALSE(m_Store.exists(kOpsFolder + "/data/b2"));
}

// A thread told to end leaves every wait for an answer at once, as at the
// program's end: the blocks after that got no answer, and the blob is not
// stored, so its upload must not count as done.
TEST_F(V3OperationsTest, AnUploadWhoseThreadEndsMidwayIsNoSuccess)
{
    QByteArray content(600000, 'a');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 13);
    const CPath blob = local(QStringLiteral("b3"), content);
    QmV3Server::Fault stall;
    stall.command = QStringLiteral("putblob");
    stall.kind = QmV3Server::eStall;
    stall.count = -1;
    m_V3.addFault(stall);
    ATransfer put;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CHostServerProtocolV3 protocol;
        put = protocol.putBlob(m_SpaceID, blob, m_Url, CHash::md5(content), 0, 0);
    }));
    worker->start();
    ASSERT_TRUE(qmWaitFor([&] { return !m_V3.requests(QStringLiteral("putblob")).isEmpty(); }));
    worker->quit();
    ASSERT_TRUE(qmWaitFor([&] { return worker->isFinished(); }));
    EXPECT_TRUE(put.isError()) << qmV3Text(put);
    EXPECT_EQ(put.job, int(ATransfer::ePutBlob));
    EXPECT_FALSE(m_Store.readFile(kOpsFolder + "/data/b3") == content);
}

TEST_F(V3OperationsTest, PublicationCommands)
{
    QmLogCapture log;
    QByteArray content(300000, 'p');
    const CPath source = local(QStringLiteral("src.bin"), content);
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(2000000000, Qt::UTC);
    const ATransfer put = m_Protocol.putPublic(
        m_SpaceID, source, m_Url, QStringLiteral("a.txt"), CHash::md5(content), 0, QStringLiteral("pw"), expiry, 0);
    EXPECT_FALSE(put.isError()) << qmV3Text(put);
    const auto blocks = m_V3.requests(QStringLiteral("putpub"));
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks.first().pieces, (QByteArrayList {"src.bin", "a.txt"}));
    for (const char* key : {"expi", "u_p", "fmd5"}) {
        EXPECT_FALSE(blocks.at(0).args.contains(key)) << key;
        EXPECT_TRUE(blocks.at(1).args.contains(key)) << key;
    }
    EXPECT_EQ(arg(blocks.at(1), "expi"), QByteArray("2000000000"));
    EXPECT_EQ(QByteArray::fromBase64(arg(blocks.at(1), "u_p"), QByteArray::Base64UrlEncoding), QByteArray(":pw"));
    EXPECT_TRUE(m_Store.readFile(kOpsFolder + "/public/src.bin/a.txt") == content);

    struct Case {
        const char* name;
        bool hasPassword;
        bool hasExpiry;
        QDateTime expiry;
        QByteArrayList expi; // the values sent; empty: no argument
        bool sendsPassword;
    };
    const Case cases[] = {
        {"nothing", false, false, QDateTime(), {}, false},
        {"invalid expiry clears it", false, true, QDateTime(), {QByteArray()}, false},
        {"expiry and password", true, true, expiry, {"2000000000"}, true},
    };
    for (const auto& c : cases) {
        m_V3.clearRequests();
        const QString password;
        const ATransfer set = m_Protocol.setPublic(m_SpaceID, m_Url, "src.bin", QStringLiteral("a.txt"), 0,
            c.hasPassword ? &password : nullptr, c.hasExpiry ? &c.expiry : nullptr, 0);
        EXPECT_FALSE(set.isError()) << c.name << qmV3Text(set);
        const auto sent = m_V3.requests(QStringLiteral("setpub"));
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(sent.first().args.value("expi"), c.expi) << c.name;
        EXPECT_EQ(sent.first().args.contains("u_p"), c.sendsPassword) << c.name;
        if (c.sendsPassword) {
            EXPECT_EQ(arg(sent.first(), "u_p"), QByteArray(":").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        }
    }

    const ATransfer removed = m_Protocol.deletePublic(m_SpaceID, "src.bin", "a.txt", m_Url, 0, 0);
    EXPECT_FALSE(removed.isError()) << qmV3Text(removed);
    EXPECT_EQ(removed.job, int(ATransfer::eDeleteBlob));
    EXPECT_FALSE(m_Store.exists(kOpsFolder + "/public/src.bin/a.txt"));
}

TEST_F(V3OperationsTest, PublicUrlCarriesNoSecret)
{
    CTransferUrl url(QUrl(QStringLiteral("http://41:secret@host.example/spaces/41")));
    url.setQueryItem(QStringLiteral("P1RID"), QStringLiteral("3"));
    const CTransferUrl pub = CHostServerProtocolV3::getPublicUrl(url, "F1", QStringLiteral("a b.txt"), 0);
    EXPECT_TRUE(pub.getUserName().isEmpty());
    EXPECT_TRUE(pub.getPassword().isEmpty());
    EXPECT_EQ(pub.getUrl().path(), QStringLiteral("/spaces/41/public/41/F1/a b.txt"));
    EXPECT_FALSE(pub.toString().contains(QStringLiteral("ts~")));
    EXPECT_FALSE(pub.toString().contains(QStringLiteral("auth~")));
    EXPECT_FALSE(pub.toString().contains(QStringLiteral("P1RID")));
    EXPECT_FALSE(pub.toString(QUrl::FullyEncoded).contains(QStringLiteral("secret")));
    EXPECT_EQ(pub.getScheme(), QStringLiteral("http"));
    // Bit 1 asks publications for https; bit 2 does not.
    EXPECT_EQ(CHostServerProtocolV3::getPublicUrl(url, "F1", QStringLiteral("n"), 1).getScheme(), QStringLiteral("https"));
    EXPECT_EQ(CHostServerProtocolV3::getPublicUrl(url, "F1", QStringLiteral("n"), 2).getScheme(), QStringLiteral("http"));
}

TEST_F(V3OperationsTest, OptionBitsChooseHttps)
{
    QmLogCapture log;
    // Bit 2 makes Space operations use https (which this plain server refuses).
    EXPECT_TRUE(m_Protocol.deleteSpace(m_SpaceID, m_Url, 2, 0).isError());
    EXPECT_EQ(m_Protocol.engine()->getRequestUrl().getScheme(), QStringLiteral("https"));
    EXPECT_FALSE(m_Protocol.deleteBlobs(m_SpaceID, QByteArray("gone"), m_Url, 1, 0).isError());
    EXPECT_EQ(m_Protocol.engine()->getRequestUrl().getScheme(), QStringLiteral("http"));
    m_Protocol.deletePublic(m_SpaceID, "F", "n", m_Url, 2, 0);
    EXPECT_EQ(m_Protocol.engine()->getRequestUrl().getScheme(), QStringLiteral("http"));
}

TEST_F(V3OperationsTest, LongDeleteListsAreSplit)
{
    QmLogCapture log;
    // The length of a signed delete request with the given IDs.
    const auto signedLength = [&](const QList<QByteArray>& ids) {
        CV3Args args("delblob");
        args.addSpaceArgs(m_Url, 0);
        for (const QByteArray& id : ids)
            args.addArg("bid", id);
        args.sign(m_Url);
        return args.args().size();
    };
    const int base = signedLength({QByteArray("x"), QByteArray("y")});
    struct Case {
        int length;
        int requests;
    };
    for (const Case c : {Case {1500, 1}, Case {1501, 2}}) {
        const int pad = c.length - base;
        const QList<QByteArray> ids {QByteArray(1 + pad / 2, 'a'), QByteArray(1 + pad - pad / 2, 'b')};
        ASSERT_EQ(signedLength(ids), c.length);
        m_V3.clearRequests();
        EXPECT_FALSE(m_Protocol.deleteBlobs(m_SpaceID, ids, m_Url, 0, 0).isError());
        const auto sent = m_V3.requests(QStringLiteral("delblob"));
        ASSERT_EQ(sent.size(), c.requests) << c.length;
        if (c.requests == 2) {
            EXPECT_EQ(sent.at(0).args.value("bid"), QByteArrayList {ids.at(0)});
            EXPECT_EQ(sent.at(1).args.value("bid"), QByteArrayList {ids.at(1)});
        }
    }
    // A failing first half stops the second.
    const QList<QByteArray> ids {QByteArray(800, 'a'), QByteArray(800, 'b'), QByteArray(800, 'c')};
    m_V3.clearRequests();
    m_V3.addFault({QStringLiteral("delblob"), QmV3Server::eServerError, -5, 1});
    EXPECT_TRUE(m_Protocol.deleteBlobs(m_SpaceID, ids, m_Url, 0, 0).isError());
    ASSERT_EQ(m_V3.requests(QStringLiteral("delblob")).size(), 1);
    EXPECT_EQ(m_V3.requests(QStringLiteral("delblob")).first().args.value("bid"), QByteArrayList {ids.at(0)});

    // One ID that is too long alone fails here, unsent.
    m_V3.clearRequests();
    const ATransfer lone = m_Protocol.deleteBlobs(m_SpaceID, QByteArray(1600, 'z'), m_Url, 0, 0);
    EXPECT_EQ(lone.protocolError, int(ATransfer::eProtocolReadingSource));
    EXPECT_EQ(lone.job, int(ATransfer::eDeleteBlob));
    EXPECT_TRUE(m_V3.requests().isEmpty());
}

TEST_F(V3OperationsTest, NamesThatWouldChangeTheRequestAreRefused)
{
    QmLogCapture log;
    const CPath source = local(QStringLiteral("src"), "x");
    for (const QByteArray& bad : {QByteArray("a/b"), QByteArray("a~b"), QByteArray("a\\b")}) {
        m_V3.clearRequests();
        const QString text = QString::fromUtf8(bad);
        const ATransfer results[] = {
            m_Protocol.deleteBlobs(m_SpaceID, bad, m_Url, 0, 0),
            m_Protocol.putPublic(m_SpaceID, source, m_Url, text, QByteArray(), 0, QString(), QDateTime(), 0),
            m_Protocol.setPublic(m_SpaceID, m_Url, bad, QStringLiteral("n"), 0, nullptr, nullptr, 0),
            m_Protocol.setPublic(m_SpaceID, m_Url, "id", text, 0, nullptr, nullptr, 0),
            m_Protocol.deletePublic(m_SpaceID, bad, "n", m_Url, 0, 0),
            m_Protocol.deletePublic(m_SpaceID, "id", bad, m_Url, 0, 0),
        };
        for (const ATransfer& result : results)
            EXPECT_EQ(result.protocolError, int(ATransfer::eProtocolReadingSource)) << bad.constData();
        // Local names with "~" alike (a local "\" separates folders).
        if (bad.contains('~')) {
            const CPath named = local(text, "y");
            EXPECT_EQ(m_Protocol.putBlob(m_SpaceID, named, m_Url, QByteArray(), 0, 0).protocolError,
                int(ATransfer::eProtocolReadingSource));
            EXPECT_EQ(m_Protocol.getBlob(m_SpaceID, named, m_Url, 0, 0).protocolError,
                int(ATransfer::eProtocolReadingSource));
        }
        EXPECT_TRUE(m_V3.requests().isEmpty()) << bad.constData();
    }
}

} // namespace

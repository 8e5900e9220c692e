// The argument string of command-protocol requests: grammar, signing with the
// server's clock offset, and the request URL built from a Space URL.
#include <atomic>
#include <gtest/gtest.h>

#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "cryptography/CHash.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/CV3Args.h"

namespace {

const quint32 kLocal = 1000000000u;

class V3ArgsTest : public ::testing::Test
{
protected:
    void SetUp() override { CHostServerProtocolV3::sOffset = 0; }
    void TearDown() override { CHostServerProtocolV3::sOffset = 0; }

    static QByteArray v3Auth(const QByteArray& argsWithStamp, const QByteArray& key)
    {
        return CHash::sha256(QByteArray(argsWithStamp + key)).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }
    static CV3Args getblob()
    {
        CV3Args args("getblob");
        args.append(QByteArray("/abc"));
        args.addSpaceArgs(CTransferUrl(QStringLiteral("https://u1:secret@host.example/space")), 3);
        args.addArg("boff", qint64(0));
        args.addArg("dlen", qint64(1048576));
        return args;
    }
};

TEST_F(V3ArgsTest, SignedGetblobHoldsExactlyItsArguments)
{
    QmLogCapture log;
    CV3Args args = getblob();
    args.signAt("secret", kLocal);
    const QByteArray unsignedPart = "getblob/abc/spid~u1/rid~3/boff~0/dlen~1048576/ts~1000000000";
    const QByteArray auth = args.getAuth();
    EXPECT_EQ(auth.size(), 43);
    EXPECT_EQ(auth, v3Auth(unsignedPart, "secret"));
    EXPECT_EQ(args.args(), QByteArray(unsignedPart + "/auth~" + auth));
    EXPECT_FALSE(log.contains(QStringLiteral("ASSERT")));
}

TEST_F(V3ArgsTest, AuthCoversStampAndKey)
{
    CV3Args a = getblob();
    CV3Args b = getblob();
    CV3Args c = getblob();
    CV3Args later = getblob();
    a.signAt("secret", kLocal);
    b.signAt("secret", kLocal);
    c.signAt("secreT", kLocal);
    later.signAt("secret", kLocal + 1);
    EXPECT_EQ(a.getAuth(), b.getAuth());
    EXPECT_NE(a.getAuth(), c.getAuth());
    EXPECT_NE(a.getAuth(), later.getAuth());

    // The key is the URL's password; it is never part of the arguments.
    CV3Args byUrl = getblob();
    byUrl.sign(CTransferUrl(QStringLiteral("https://u1:secret@host.example/space")));
    EXPECT_FALSE(byUrl.args().contains("secret"));
    const int stampAt = byUrl.args().indexOf("/auth~");
    EXPECT_EQ(byUrl.getAuth(), v3Auth(byUrl.args().left(stampAt), "secret"));
}

TEST_F(V3ArgsTest, OffsetShiftsAndWrapsTheStamp)
{
    struct Case {
        qint32 offset;
        quint32 local;
        QByteArray stamp;
    };
    const Case cases[] = {
        {-30, kLocal, "999999970"},
        {0, kLocal, "1000000000"},
        {1000, kLocal, "1000001000"},
        {-30, 10, "4294967276"}, // wraps to a large unsigned number
    };
    for (const auto& c : cases) {
        CHostServerProtocolV3::sOffset = c.offset;
        CV3Args args("putlog");
        args.signAt("k", c.local);
        EXPECT_TRUE(args.args().contains("/ts~" + c.stamp + "/auth~")) << args.args().constData();
    }
}

TEST_F(V3ArgsTest, SetNowSetsTheOffsetAndLogsIt)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    CHostServerProtocolV3::setNow(kLocal, kLocal);
    EXPECT_EQ(CHostServerProtocolV3::offset(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("CHostServerProtocolV3::setNow")));
    CHostServerProtocolV3::setNow(qint64(kLocal) + 1000, kLocal);
    EXPECT_EQ(CHostServerProtocolV3::offset(), 1000);
    CHostServerProtocolV3::setNow(qint64(kLocal) - 30, kLocal);
    EXPECT_EQ(CHostServerProtocolV3::offset(), -30);
    EXPECT_EQ(log.count(QStringLiteral("CHostServerProtocolV3::setNow")), 3);

    // The corrected clock is the one the next request carries.
    CHostServerProtocolV3::setNow(qint64(quint32(QDateTime::currentSecsSinceEpoch())) + 5000);
    CV3Args args("putlog");
    args.sign(QByteArray("k"));
    const int at = args.args().indexOf("/ts~") + 4;
    const qint64 stamp = args.args().mid(at, args.args().indexOf('/', at) - at).toLongLong();
    EXPECT_GE(stamp, qint64(quint32(QDateTime::currentSecsSinceEpoch())) + 4990);
}

TEST_F(V3ArgsTest, ValuesAreWrittenRawAndHashedAsGiven)
{
    CV3Args args("setpub");
    args.addArg("pw", QByteArray());
    args.addArg("name", QByteArray("a/b"));
    EXPECT_EQ(args.args(), QByteArray("setpub/pw~/name~a/b"));
    EXPECT_EQ(CV3Args::makeArg("n", qint64(-7)), QByteArray("/n~-7"));
    args.signAt("k", kLocal);
    EXPECT_EQ(args.getAuth(), v3Auth("setpub/pw~/name~a/b/ts~1000000000", "k"));
    const CTransferUrl url = args.toUrl(CTransferUrl(QStringLiteral("https://u1:k@host.example/space")));
    EXPECT_TRUE(url.getUrl().path().startsWith(QStringLiteral("/space/setpub/pw~/name~a/b/ts~1000000000/auth~")));
}

TEST_F(V3ArgsTest, RequestUrlJoinsThePathAndDropsTheRestoreQuery)
{
    CTransferUrl space(QUrl(QStringLiteral("https://u1:secret@host.example/space")));
    space.setQueryItem(QStringLiteral("P1RID"), QStringLiteral("7"));
    space.setQueryItem(QStringLiteral("keep"), QStringLiteral("1"));
    CV3Args args = getblob();
    args.signAt("secret", kLocal);
    const CTransferUrl url = args.toUrl(space);
    EXPECT_EQ(url.getType(), space.getType());
    EXPECT_EQ(url.getUrl().path(), QString(QStringLiteral("/space/") + QString::fromLatin1(args.args())));
    EXPECT_FALSE(url.getUrl().query().contains(QStringLiteral("P1RID")));
    EXPECT_TRUE(url.getUrl().query().contains(QStringLiteral("keep=1")));
}

TEST_F(V3ArgsTest, MisuseIsReportedAndExecutionGoesOn)
{
    QmLogCapture log;
    // A public URL is built unsigned without complaint.
    CV3Args pub("public");
    pub.append(QByteArray("/id/file.txt"));
    const CTransferUrl url = pub.toUrl(CTransferUrl(QStringLiteral("https://host.example/space")));
    EXPECT_EQ(url.getUrl().path(), QStringLiteral("/space/public/id/file.txt"));
    EXPECT_TRUE(log.isEmpty()) << log.text().toStdString();

    CV3Args unsignedArgs("getlog");
    unsignedArgs.toUrl(CTransferUrl(QStringLiteral("https://host.example/space")));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!m_Auth.isEmpty() || m_Args.startsWith(\"public\")")));
    EXPECT_TRUE(unsignedArgs.getAuth().isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!m_Auth.isEmpty()")));
    CV3Args empty {QByteArray()};
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!m_Args.isEmpty()")));

    log.clear();
    CV3Args twice("putlog");
    twice.signAt("k", kLocal);
    twice.addArg("late", qint64(1));
    twice.signAt("k", kLocal);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("m_Auth.isEmpty()")));
    EXPECT_EQ(twice.args().count("/ts~"), 2);
    EXPECT_EQ(twice.args().count("/auth~"), 2);
}

TEST_F(V3ArgsTest, NonAsciiBytesTravelAsOneCharacterEach)
{
    CTransferUrl space(QStringLiteral("https://host.example/space"));
    space.setUserName(QString::fromUtf8("\xc3\xbc"));
    space.setPassword(QStringLiteral("k"));
    CV3Args args("lenblob");
    args.addSpaceArgs(space, 0);
    EXPECT_TRUE(args.args().contains("/spid~\xc3\xbc/"));
    args.signAt("k", kLocal);
    const CTransferUrl url = args.toUrl(space);
    const QByteArray encoded = url.getUrl().toEncoded(QUrl::RemoveUserInfo);
    // Each byte became a Latin-1 character, which the URL library encodes.
    EXPECT_TRUE(encoded.contains("/spid~%C3%83%C2%BC/")) << encoded.constData();
    // Read back as characters and taken as Latin-1, the path gives the bytes hashed.
    EXPECT_TRUE(url.getUrl().path().toLatin1().contains(args.args()));
}

// The offset is corrected by reply handlers on one thread while requests
// are signed on others: all sides run at once, each many times (a race
// detector sees any unguarded access), and every stamp carries one of the
// offsets ever set.
TEST_F(V3ArgsTest, OffsetIsSharedSafelyBetweenThreads)
{
    constexpr int kSigners = 2;
    constexpr int kRounds = 1000;
    std::atomic<int> corrections {0};
    std::atomic<int> signatures[kSigners] {};
    std::atomic<int> foreign {0};
    QmLogCapture quiet;
    {
        auto signer = [&](std::atomic<int>& count) {
            while (count.load() < kRounds || corrections.load() < kRounds) {
                CV3Args args("putlog");
                args.signAt("k", kLocal);
                const QByteArray text = args.args();
                if (!text.contains("/ts~1000000060/") && !text.contains("/ts~999999940/")
                    && !text.contains("/ts~1000000000/"))
                    ++foreign;
                ++count;
            }
        };
        QmJoiningThread first([&] { signer(signatures[0]); });
        QmJoiningThread second([&] { signer(signatures[1]); });
        for (int i = 0; i < kRounds || signatures[0].load() < kRounds || signatures[1].load() < kRounds; ++i) {
            CHostServerProtocolV3::setNow(qint64(kLocal) + (i % 2 ? 60 : -60), kLocal);
            ++corrections;
        }
        first.join();
        second.join();
    }
    EXPECT_EQ(foreign.load(), 0);
    EXPECT_TRUE(CHostServerProtocolV3::offset() == 60 || CHostServerProtocolV3::offset() == -60);
}

} // namespace

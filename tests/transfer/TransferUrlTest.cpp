#include <gtest/gtest.h>

#include "TransferTestUtil.h"

#include <QDebug>

#include "QmLogCapture.h"
#include "misc/CTransferUrl.h"

namespace {

struct UrlCase
{
    const char* text;
    bool fromBytes;
    int type;
    const char* scheme; // as sent
    const char* user;
    const char* password;
    const char* host;
    int port;
    const char* path;
    const char* all; // asString(0xFF)
    const char* errorForm; // asString(0x7C, real scheme)
    const char* serverForm; // asString(0x3C, real scheme, unencoded)
};

TEST(TransferUrl, TextsGiveTypePartsAndTextForms)
{
    const UrlCase cases[] = {
        {"KX2S://h.example/s/", false, CTransferUrl::eKX2, "https", "", "", "h.example", -1, "/s/",
            "kx2s://h.example/s/", "https://h.example/s/", "https://h.example/s/"},
        {"kx2://h.example:8080/s", true, CTransferUrl::eKX2, "http", "", "", "h.example", 8080, "/s",
            "kx2://h.example:8080/s", "http://h.example:8080/s", "http://h.example:8080/s"},
        {"dav://us@er:pa:ss@h.example:8080/dav/space/", false, CTransferUrl::eDAV, "http", "us@er", "pa:ss",
            "h.example", 8080, "/dav/space/", "dav://us%40er:pa%3Ass@h.example:8080/dav/space/",
            "http://h.example:8080/dav/space/", "http://h.example:8080/dav/space/"},
        {"DAVS://h.example:0/x", false, CTransferUrl::eDAV, "https", "", "", "h.example", -1, "/x",
            "davs://h.example/x", "https://h.example/x", "https://h.example/x"},
        {"kxps://u:p@[::1]:8443/s", false, CTransferUrl::eKXP, "https", "u", "p", "::1", 8443, "/s",
            "kxps://u:p@[::1]:8443/s", "https://[::1]:8443/s", "https://[::1]:8443/s"},
        {"https://h.example/a%20b", true, CTransferUrl::eKX1, "https", "", "", "h.example", -1, "/a b",
            "https://h.example/a%20b", "https://h.example/a%20b", "https://h.example/a b"},
        {"ftp://h.example/f", true, CTransferUrl::eNone, "ftp", "", "", "h.example", -1, "/f",
            "ftp://h.example/f", "ftp://h.example/f", "ftp://h.example/f"},
        {"http://h.example/p?x=1", false, CTransferUrl::eKX1, "http", "", "", "h.example", -1, "/p?x=1",
            "http://h.example/p%3Fx=1", "http://h.example/p%3Fx=1", "http://h.example/p?x=1"},
        {"http://h.example/p?x=1", true, CTransferUrl::eKX1, "http", "", "", "h.example", -1, "/p",
            "http://h.example/p?x=1", "http://h.example/p?x=1", "http://h.example/p"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.fromBytes ? " (bytes)" : " (text)"));
        const CTransferUrl url = c.fromBytes ? CTransferUrl::fromEncoded(QByteArray(c.text))
                                             : CTransferUrl(QString::fromUtf8(c.text));
        EXPECT_EQ(url.getType(), c.type);
        EXPECT_EQ(url.getScheme(), QLatin1String(c.scheme));
        EXPECT_EQ(url.getUserName(), QString::fromUtf8(c.user));
        EXPECT_EQ(url.getPassword(), QString::fromUtf8(c.password));
        EXPECT_EQ(url.getHost(), QString::fromUtf8(c.host));
        EXPECT_EQ(url.port(), c.port);
        EXPECT_EQ(url.getPath().toString(), QString::fromUtf8(c.path));
        EXPECT_EQ(url.asString(CTransferUrl::eAllParts), QString::fromUtf8(c.all));
        EXPECT_EQ(url.asString(0x7C, false), QString::fromUtf8(c.errorForm));
        EXPECT_EQ(url.asString(0x3C, false, CTransferUrl::Unencoded), QString::fromUtf8(c.serverForm));
        // The stored form reads back as the same URL.
        EXPECT_EQ(CTransferUrl(url.asString(CTransferUrl::eAllParts).toUtf8()), url);
    }
}

TEST(TransferUrl, UnmatchedTextsGiveAnEmptyUrl)
{
    const char* texts[] = {"dav://h.example:80a/x", "no scheme", "dav://", "kx2://h.example:99999/x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        QmLogCapture log;
        const CTransferUrl url{QString::fromUtf8(text)};
        EXPECT_TRUE(url.getUrl().isEmpty());
        EXPECT_FALSE(url.isValid());
        EXPECT_TRUE(url.isEmpty());
        EXPECT_FALSE(log.contains(QStringLiteral("Invalid URL")));
    }
}

TEST(TransferUrl, PartsMaskRules)
{
    const CTransferUrl url(QStringLiteral("kx2://user:secret@h.example:81/s/#frag"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(url.asString(CTransferUrl::ePassword | CTransferUrl::eHost), QStringLiteral("user:secret@h.example"));
    EXPECT_EQ(url.asString(CTransferUrl::ePort), QString());
    EXPECT_TRUE(log.contains(QStringLiteral("requested Port without Host")));
    log.clear();
    EXPECT_EQ(CTransferUrl(QStringLiteral("kx2://h.example/s")).asString(CTransferUrl::ePort), QString());
    EXPECT_FALSE(log.contains(QStringLiteral("requested Port without Host")));
    EXPECT_EQ(url.asString(CTransferUrl::eHost | CTransferUrl::ePort), QStringLiteral("h.example:81"));
    EXPECT_EQ(url.asString(CTransferUrl::eDisplay), QStringLiteral("kx2://h.example:81"));
}

TEST(TransferUrl, CompareParts)
{
    const CTransferUrl a(QByteArray("kx2://u:p@h.example:81/s/log/7?SeekPos=1#x"));
    struct Case
    {
        const char* other;
        int mask;
        bool equal;
    };
    const Case cases[] = {
        {"kx2://u:p@h.example:81/s/log/7?SeekPos=2", 0x3F, true},
        {"kx2://u:p@h.example:81/s/log/7?SeekPos=2", 0xFF, false},
        {"kx2://u:q@h.example:81/s/log/7", 0x3F, false},
        {"kx2://u:q@h.example:81/s/log/7", 0x3D, true},
        {"kx2://u:p@h.example:82/s/log/7", 0x3F, false},
        {"kx2s://u:p@h.example:81/s/log/7", 0x3F, false},
        {"kx2s://u:p@h.example:81/s/log/7", 0x2F, true},
        {"kx2://u:p@H.EXAMPLE:81/s/log/8", 0x0F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(a.compareParts(CTransferUrl(QByteArray(c.other)), c.mask), c.equal);
    }
}

TEST(TransferUrl, QueryKeys)
{
    CTransferUrl url(QByteArray("kx2://h.example/s?a=1"));
    url.setSeekPos(5);
    url.setSeekPos(7);
    url.setMaximumLength(100);
    url.setSeekPos(9);
    EXPECT_EQ(url.getUrl().query(), QStringLiteral("a=1&MaximumLength=100&SeekPos=9"));
    {
        QmLogCapture log;
        url.setQueryItem(QStringLiteral("SeekPos"), QString());
        EXPECT_TRUE(log.hasAssert(QStringLiteral("!value.isEmpty()")));
    }
    EXPECT_EQ(url.getQueryItem(QStringLiteral("SeekPos")).second, QStringLiteral("9"));
    url.removeSeekPos();
    EXPECT_TRUE(url.getQueryItem(QStringLiteral("SeekPos")).first.isEmpty());

    url.setRestoreId(42);
    EXPECT_EQ(url.getRestoreId(), 42);
    url.removeRestoreId();
    EXPECT_EQ(url.getRestoreId(), 0);

    CTransferUrl dav(QByteArray("dav://h.example/d/?P1RID=5"));
    {
        QmLogCapture log;
        dav.setRestoreId(9);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_EQ(dav.getRestoreId(), 0);
        EXPECT_TRUE(log.hasAssert(QStringLiteral("m_Type == eKX2 || m_Type == eKXP")));
    }
    EXPECT_EQ(dav.getQueryItem(QStringLiteral("P1RID")).second, QStringLiteral("5"));
    {
        QmLogCapture log;
        dav.setSeekPos(3);
        EXPECT_TRUE(dav.getQueryItem(QStringLiteral("SeekPos")).first.isEmpty());
        EXPECT_FALSE(log.isEmpty());
    }
    CTransferUrl request(QByteArray("https://reg.example/x"));
    request.setRequestId();
    const QString id = request.getQueryItem(QStringLiteral("pb-id")).second;
    EXPECT_TRUE(id.startsWith(QLatin1String("tt")));
    EXPECT_LE(id.size(), 32);
    request.setRequestId(QStringLiteral("mine"));
    EXPECT_EQ(request.getQueryItem(QStringLiteral("pb-id")).second, QStringLiteral("mine"));
    EXPECT_NE(CTransferUrl::makeCookie(), CTransferUrl::makeCookie());
}

TEST(TransferUrl, SupportedSchemes)
{
    for (const char* scheme : {"dav", "DAVS", "kx2", "kxp", "http", "https"})
        EXPECT_TRUE(CTransferUrl::isSupportedScheme(QLatin1String(scheme))) << scheme;
    for (const char* scheme : {"kx2s", "kxps", "ftp", ""})
        EXPECT_FALSE(CTransferUrl::isSupportedScheme(QLatin1String(scheme))) << scheme;
}

TEST(TransferUrl, ServerMovesAndServerOfASpace)
{
    struct Case
    {
        const char* space;
        const char* server;
        const char* moved;
    };
    const Case cases[] = {
        {"dav://u:p@old.example/dav/spaces/mine/", "davs://new.example:8443/store", "davs://new.example:8443/storemine"},
        {"dav://u:p@old.example/dav/spaces/mine/", "davs://new.example/store/", "davs://new.example/store/mine"},
        {"kx2://u:p@old.example:81/s/9?P1RID=3", "kx2s://new.example/x", "kx2://u:p@new.example/s/9?P1RID=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        const CTransferUrl moved(CTransferUrl(QByteArray(c.space)), CTransferUrl(QByteArray(c.server)));
        EXPECT_EQ(moved.asString(CTransferUrl::eAllParts), QString::fromUtf8(c.moved));
    }
    EXPECT_EQ(CTransferUrl(QByteArray("dav://u@h.example/dav/spaces/mine/")).getServerUrlFromSpaceUrl().asString(0xFF),
        QStringLiteral("dav://u@h.example/dav/spaces/"));
    EXPECT_EQ(CTransferUrl(QByteArray("kxps://u:p@h.example:444/s/1?a=b")).getServerUrlFromSpaceUrl().asString(0xFF),
        QStringLiteral("kxps://h.example:444"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    const CTransferUrl plain(QByteArray("kx2://h.example/s"));
    EXPECT_EQ(plain.getServerUrlFromSpaceUrl(), plain);
    EXPECT_TRUE(log.contains(QStringLiteral("unsupported")));
}

TEST(TransferUrl, DebugFormHasNoCredentials)
{
    QString text;
    QDebug(&text) << CTransferUrl(QByteArray("kxps://marker-user:marker-pass@h.example/s"));
    EXPECT_EQ(text.trimmed(), QStringLiteral("CTransferUrl(\"https://h.example/s\",3)"));
}

TEST(TransferUrl, EqualityAndAssignment)
{
    const CTransferUrl a(QByteArray("kx2://h.example/s"));
    const CTransferUrl b(QByteArray("KX2://h.example/s"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, CTransferUrl(QByteArray("http://h.example/s")));
    EXPECT_EQ(CTransferUrl(), CTransferUrl(QString()));
    CTransferUrl c;
    c = a;
    EXPECT_EQ(c.getType(), CTransferUrl::eKX2);
}

} // namespace

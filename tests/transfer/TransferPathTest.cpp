#include <gtest/gtest.h>

#include "TransferTestUtil.h"

#include "QmLogCapture.h"
#include "misc/CTransferPath.h"

namespace {

struct ParseCase
{
    const char* text;
    QStringList segments;
    bool startsWithSlash;
    bool endsWithSlash;
    const char* textForm;
};

TEST(TransferPath, ParsesTextsIntoSegmentsAndFlags)
{
    const ParseCase cases[] = {
        {"", {}, false, false, ""},
        {"/", {}, true, true, "/"},
        {"a\\b\\", {"a", "b"}, false, true, "a/b/"},
        {"a//b", {"a", "b"}, false, false, "a/b"},
        {"/dav/spaces/", {"dav", "spaces"}, true, true, "/dav/spaces/"},
        {"/s/log/7", {"s", "log", "7"}, true, false, "/s/log/7"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CTransferPath path(QString::fromUtf8(c.text));
        EXPECT_EQ(path.segments(), c.segments);
        EXPECT_EQ(path.startsWithSlash(), c.startsWithSlash);
        EXPECT_EQ(path.endsWithSlash(), c.endsWithSlash);
        EXPECT_EQ(path.toString(), QString::fromUtf8(c.textForm));
        EXPECT_EQ(path.isEmpty(), QString::fromUtf8(c.textForm).isEmpty());
        EXPECT_EQ(path.size(), c.segments.size());
    }
}

TEST(TransferPath, WritableSegmentsAreParsedAgain)
{
    CTransferPath empty;
    EXPECT_TRUE(empty.first().isEmpty());
    EXPECT_TRUE(empty.last().isEmpty());
    empty.lastSegment();
    EXPECT_EQ(empty.size(), 0) << "an empty segment left empty disappears";

    CTransferPath path(QStringLiteral("x/y"));
    path.segment(0) = QStringLiteral("a/b");
    EXPECT_EQ(path.segments(), QStringList({"a", "b", "y"}));
    path.lastSegment() = QString();
    EXPECT_EQ(path.segments(), QStringList({"a", "b"}));
    EXPECT_EQ(path.toString(), QStringLiteral("a/b/"));
    CTransferPath marked(QStringLiteral("p/q"));
    marked.lastSegment() = QStringLiteral("r/s");
    const CTransferPath copy(marked);
    EXPECT_EQ(copy.segments(), QStringList({"p", "r", "s"}));
}

struct JoinCase
{
    const char* a;
    const char* b;
    const char* joined;
};

TEST(TransferPath, JoinGlueRule)
{
    const JoinCase cases[] = {
        {"dav/spaces", "x/y", "dav/spacesx/y"},
        {"dav/spaces/", "x/y", "dav/spaces/x/y"},
        {"dav/spaces", "/x/y", "dav/spaces/x/y"},
        {"dav/spaces", "/", "dav/spaces/"},
        {"", "/x/", "/x/"},
        {"", "x", "x"},
        {"/", "x", "/x"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ((CTransferPath(QString::fromUtf8(c.a)) + CTransferPath(QString::fromUtf8(c.b))).toString(),
            QString::fromUtf8(c.joined));
    }
}

TEST(TransferPath, ParentWithoutFirstAndRemovePrefix)
{
    EXPECT_EQ(CTransferPath(QStringLiteral("/a/b")).getParent().toString(), QStringLiteral("/a"));
    EXPECT_EQ(CTransferPath(QStringLiteral("/a/b/")).getParent().toString(), QStringLiteral("/a/"));
    {
        QmLogCapture log;
        EXPECT_TRUE(CTransferPath().getParent().isEmpty());
        EXPECT_TRUE(log.hasAssert(QStringLiteral("!result.m_Path.isEmpty()")));
    }
    EXPECT_TRUE(CTransferPath(QStringLiteral("a")).withoutFirst().isEmpty());
    EXPECT_EQ(CTransferPath(QStringLiteral("/a/b/c/")).withoutFirst().toString(), QStringLiteral("b/c"));
    const CTransferPath rest = CTransferPath(QStringLiteral("/a/b/c")).removePrefix(CTransferPath(QStringLiteral("a/x/b")));
    EXPECT_EQ(rest.toString(), QStringLiteral("c"));
    EXPECT_FALSE(rest.startsWithSlash());
}

TEST(TransferPath, DotSegmentsFromServerPathsAreRefused)
{
    const char* hostile[] = {"/dav/s/../../etc", "/dav/s/./x", "/dav/s/..", "/dav/s/\\..\\x"};
    for (const char* text : hostile) {
        SCOPED_TRACE(text);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const CTransferPath rest = CTransferPath(QString::fromUtf8(text)).removePrefix(CTransferPath(QStringLiteral("/dav/s/")));
        EXPECT_TRUE(rest.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("dot segment")));
    }
    EXPECT_EQ(CTransferPath(QStringLiteral("/dav/s/..x/.y")).removePrefix(CTransferPath(QStringLiteral("/dav/s/"))).toString(),
        QStringLiteral("..x/.y"));
}

} // namespace

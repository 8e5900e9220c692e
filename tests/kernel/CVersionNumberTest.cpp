#include <QStringList>
#include <gtest/gtest.h>

#include "CGlobal.h"
#include "CVersionNumber.h"
#include "QmLogCapture.h"

TEST(CVersionNumberTest, DefaultIsTheProgramsOwnVersion)
{
    const CVersionNumber own;
    EXPECT_EQ(own.getMajor(), 4u);
    EXPECT_EQ(own.getMinor(), 1u);
    EXPECT_EQ(own.getPatch(), QStringLiteral("0"));
    EXPECT_EQ(own.getBuild(), 1316u);
    EXPECT_EQ(own.toString(), QStringLiteral("4.1.0"));
    EXPECT_EQ(own.toString(true), QStringLiteral("4.1.0 (Build: 1316)"));
    EXPECT_EQ(own.toBuildString(), QStringLiteral("4.1.1316"));
    EXPECT_EQ(own.toFullString(), QStringLiteral("4.1.0.1316"));
}

TEST(CVersionNumberTest, Parsing)
{
    struct Case
    {
        QString text;
        quint32 major, minor;
        QString patch;
        quint32 build;
    };
    const Case cases[] = {
        {"4.1.0.1316", 4, 1, "0", 1316},
        {"3.0.165", 3, 0, "0", 165},
        {"4.1.2b.17", 4, 1, "2b", 17},
        {"4.1.x.9", 4, 1, "x", 9},
        {"10.20..30", 10, 20, "", 30},
        {"007.1.0.5", 7, 1, "0", 5},
        // Everything below falls back to the program's own version.
        {"", 4, 1, "0", 1316},
        {"4.1", 4, 1, "0", 1316},
        {"1.2.3.4.5", 4, 1, "0", 1316},
        {"a.1.0", 4, 1, "0", 1316},
        {"4.1.x", 4, 1, "0", 1316},
        {"4..0.1", 4, 1, "0", 1316},
        {"4.x.0.1", 4, 1, "0", 1316},
        {"3.0.0.4294967296", 4, 1, "0", 1316},
        {"3.0.0.-1", 4, 1, "0", 1316},
        {"3.0.0.0x10", 4, 1, "0", 1316},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CVersionNumber v(c.text);
        EXPECT_EQ(v.getMajor(), c.major);
        EXPECT_EQ(v.getMinor(), c.minor);
        EXPECT_EQ(v.getPatch(), c.patch);
        EXPECT_EQ(v.getBuild(), c.build);
    }
}

TEST(CVersionNumberTest, Texts)
{
    const CVersionNumber letters(QStringLiteral("4.1.x.9"));
    EXPECT_EQ(letters.toFullString(), QStringLiteral("4.1.0.9"));
    EXPECT_EQ(letters.toString(), QStringLiteral("4.1.x"));
    EXPECT_EQ(letters.toString(true), QStringLiteral("4.1.x (Build: 9)"));
    EXPECT_EQ(CVersionNumber(QStringLiteral("4.1.0.5")).toBuildString(), QStringLiteral("4.1.005"));
    EXPECT_EQ(CVersionNumber(QStringLiteral("4.1.0.1316")).toBuildString(), QStringLiteral("4.1.1316"));
    EXPECT_EQ(CVersionNumber(QStringLiteral("4.1.007.3")).toFullString(), QStringLiteral("4.1.7.3"));
}

TEST(CVersionNumberTest, PatchNumber)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(CVersionNumber::patchNumber(QStringLiteral("007")), 7u);
    EXPECT_EQ(CVersionNumber::patchNumber(QStringLiteral("7")), 7u);
    EXPECT_EQ(CVersionNumber::patchNumber(QStringLiteral("4294967295")), 4294967295u);
    EXPECT_EQ(CVersionNumber::patchNumber(QStringLiteral("7a")), 0u);
    EXPECT_EQ(CVersionNumber::patchNumber(QString()), 0u);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(CVersionNumber::patchNumber(QStringLiteral("4294967296")), 0u);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("ok")));
}

TEST(CVersionNumberTest, Ordering)
{
    struct Case
    {
        QString a, b;
        bool less, lessOrEqual, greaterOrEqual, equal;
    };
    const Case cases[] = {
        // Same build: equal, <= and >= whatever the other fields say.
        {"4.1.0.1316", "4.2.0.1316", true, true, true, true},
        {"4.2.0.1316", "4.1.0.1316", false, true, true, true},
        {"3.0.0.100", "4.0.0.100", true, true, true, true},
        {"4.1.0.1316", "4.1.0.1316", false, true, true, true},
        // Different builds: the full order decides.
        {"4.1.0.100", "4.1.0.200", true, true, false, false},
        {"4.1.0.200", "4.1.0.100", false, false, true, false},
        {"5.0.0.1", "4.9.9.999", false, false, true, false},
        {"4.1.0.5", "4.2.0.1", true, true, false, false},
        {"4.1.2.1", "4.1.10.1", true, true, true, true},
        {"4.1.2.5", "4.1.10.1", true, true, false, false},
        {"4.1.7a.5", "4.1.0.1", false, false, true, false},
        {"4.1.7a.1", "4.1.0.5", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.a + " vs " + c.b).toStdString());
        const CVersionNumber a(c.a);
        const CVersionNumber b(c.b);
        EXPECT_EQ(a < b, c.less);
        EXPECT_EQ(a <= b, c.lessOrEqual);
        EXPECT_EQ(a >= b, c.greaterOrEqual);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a != b, !c.equal);
        // Greater-than as its callers compute it.
        EXPECT_EQ(!(a <= b), !c.lessOrEqual);
    }
}

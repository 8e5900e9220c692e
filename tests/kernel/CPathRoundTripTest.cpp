/*
 * Checks that a path written as text parses back to the same path, and that joining paths never
 * leads out of the base. The first test feeds a few chosen texts and a large generated set through
 * both ways of making a path, then through both ways of writing it. The others pin down the exact
 * result for awkward texts and combine such texts with several bases by rebasing and appending.
 * Paths are compared as CPath values, so different spellings of one path count as equal.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "CPath.h"

// Pieces from which path texts are built: separators of both kinds, dots,
// drives, server-like names, byte-order marks and the name-space prefix word.
static QStringList cpathRoundTripPieces()
{
    const QString bom(QChar(0xFEFF));
    return {QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a"),
        QStringLiteral("C:"), QStringLiteral("?"), QStringLiteral(".x"), bom, bom + bom + "b",
        bom + QStringLiteral("..")};
}

// Every text of up to three pieces, each piece followed by nothing or a separator.
static QStringList cpathRoundTripTexts()
{
    // With 11 pieces, each with and without a slash, every round makes 22 texts from one: 1 + 22 +
    // 484 + 10648 = 11155 in all. Duplicates stay in, such as "a/", which comes from "a" with a
    // slash and from "a" followed by the piece "/".
    const QStringList pieces = cpathRoundTripPieces();
    QStringList texts {QString()};
    QStringList layer {QString()};
    for (int depth = 0; depth < 3; ++depth) {
        QStringList next;
        for (const QString& start : layer) {
            for (const QString& piece : pieces) {
                next.append(start + piece);
                next.append(start + piece + QLatin1Char('/'));
            }
        }
        texts.append(next);
        // Only the newest texts are extended in the next round; the shorter ones are already in
        // the result.
        layer = next;
    }
    return texts;
}

TEST(CPathRoundTrip, TheTextOfEveryPathParsesBackToIt)
{
    const QStringList named = {
        QStringLiteral("\\\\/\\..\\y"),
        QStringLiteral("x/../C:/y"),
        QStringLiteral("./C:"),
        QStringLiteral("C:/a/../../b"),
        QStringLiteral("//./pipe/x"),
        QStringLiteral("///.hidden/x"),
        QStringLiteral("\\\\?\\C:\\x"),
        QStringLiteral("\\\\?\\UNC\\fs\\share\\a"),
        QStringLiteral("a/") + QChar(0xFEFF) + QChar(0xFEFF) + QStringLiteral("b"),
        QStringLiteral("//") + QChar(0xFEFF) + QStringLiteral("/x"),
    };
    int checked = 0;
    // The chosen texts come first, so a break they cover is reported with a readable example.
    for (const QStringList& texts : {named, cpathRoundTripTexts()}) {
        for (const QString& text : texts) {
            for (const CPath& path : {CPath(text), CPath::fromNativePath(text)}) {
                const QString written = path.toString();
                // Both written forms are read by the plain constructor, also for a path that came
                // from fromNativePath().
                if (CPath(written) != path || CPath(path.toNativeString()) != path) {
                    ADD_FAILURE() << "text " << text.toStdString() << " gives " << written.toStdString()
                                  << ", which parses to " << CPath(written).toString().toStdString();
                    // Stops at the first failure, as one broken rule could otherwise report
                    // thousands of texts.
                    return;
                }
                ++checked;
            }
        }
    }
    // Guards against a generator that yields too little: 10 chosen and 11155 generated texts, each
    // parsed in two ways, make 22330 checks.
    EXPECT_GT(checked, 10000);
}

TEST(CPathRoundTrip, HostileTextsParseToTheirSafeForm)
{
    struct Case
    {
        QString input, text;
        bool relative;
    };
    // In "x/../C:/y" the ".." cancels "x" and "C:" comes first; the written "./" keeps it from
    // being read as a drive. "../C:/y" needs no such mark, since its ".." has nothing to cancel
    // and stays in front.
    const Case cases[] = {
        // A network root needs a server name that can be written back.
        {"\\\\/\\..\\y", "/y", false},
        {"///./x", "/x", false},
        {"///.hidden/x", "/.hidden/x", false},
        // A drive name that cleaning brings to the front stays a folder name.
        {"x/../C:/y", "./C:/y", true},
        {"./C:", "./C:", true},
        {"../C:/y", "../C:/y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CPath path(c.input);
        EXPECT_EQ(path.toString(), c.text);
        EXPECT_EQ(path.isRelative(), c.relative);
        EXPECT_FALSE(path.hasDriveLetter());
        EXPECT_FALSE(path.isUNC());
    }
    // Taking the root away leaves a relative path, whatever its first name.
    CPath cut(QStringLiteral("/C:/x"));
    // Without the root, the folder name "C:" is first. The written text must still parse to the
    // same relative path and not to a drive.
    cut.removeFirst();
    EXPECT_EQ(CPath(cut.toString()), cut);
    EXPECT_TRUE(cut.isRelative());
}

TEST(CPathRoundTrip, AppendingAndRebasingStayBelowTheBase)
{
    const QString bom(QChar(0xFEFF));
    // In the entry with byte-order marks, each mark makes the name differ from ".."; it would
    // become a step upwards if the mark were dropped along the way.
    const QStringList others = {
        QStringLiteral("../../../../etc/passwd"),
        QStringLiteral("a/../../x"),
        QStringLiteral("/../x"),
        QStringLiteral(".."),
        QStringLiteral("./../.."),
        QStringLiteral("\\..\\..\\x"),
        QStringLiteral("x/../../../y/../../z"),
        QStringLiteral("\\\\/\\..\\y"),
        QStringLiteral("x/../C:/y"),
        bom + QStringLiteral("../") + bom + QStringLiteral("../etc"),
        QStringLiteral("docs/a.txt"),
    };
    for (const QString& baseText :
        {QStringLiteral("/home/ann/Space"), QStringLiteral("/"), QStringLiteral("D:/Spaces/Plans")}) {
        const CPath base(baseText);
        for (const QString& other : others) {
            SCOPED_TRACE(QString(baseText + QStringLiteral(" with ") + other).toStdString());
            // The roles differ: rebased() is called on the other path and takes the base, while
            // append() is called on a copy of the base. All three results must obey the same
            // rules.
            const CPath rebased = CPath(other).rebased(base);
            const CPath appended = CPath(base).append(CPath(other));
            const CPath appendedText = CPath(base).append(other);
            for (const CPath& result : {rebased, appended, appendedText}) {
                EXPECT_TRUE(result.startsWith(base)) << result.toString().toStdString();
                EXPECT_FALSE(result.components(true).contains(QStringLiteral("..")));
                EXPECT_EQ(CPath(result.toString()), result);
            }
        }
    }
    // Four steps up would pass the three folders of the base; they are dropped, and the remaining
    // names land below it.
    EXPECT_EQ(CPath(QStringLiteral("../../../../etc/passwd")).rebased(CPath(QStringLiteral("/home/ann/Space"))),
        CPath(QStringLiteral("/home/ann/Space/etc/passwd")));
}

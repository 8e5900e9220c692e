// Phrases: the final period and the flat form handed to login-dialog hosts.
#include <gtest/gtest.h>

#include <QByteArray>

#include "CPhrase.h"

TEST(PhraseTest, FinalPeriodFollowsTheFlag)
{
    struct Case
    {
        int id;
        bool withoutPeriod;
        const char* expected;
    };
    const Case cases[] = {
        // Text with its final period.
        {21, true, "A username is required"},
        {21, false, "A username is required."},
        // Text without one.
        {201, true, "Timeout"},
        {201, false, "Timeout."},
        // An ellipsis is no period: it stays whole.
        {1, true, "Connecting to Registration Server..."},
        {1, false, "Connecting to Registration Server..."},
        // No message: nothing to end.
        {0, true, ""},
        {0, false, ""},
        // A number without a row renders nothing either way.
        {65, true, ""},
        {65, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.withoutPeriod);
        CPhrase phrase(c.id, QStringLiteral("x"));
        phrase.withoutPeriod = c.withoutPeriod;
        EXPECT_EQ(phrase.toString(), QString::fromUtf8(c.expected));
        QByteArray holder;
        EXPECT_EQ(phrase.toKXPhrase(holder).toString(), QString::fromUtf8(c.expected));
    }
}

TEST(PhraseTest, ConstructedPhrasesDropThePeriodSentencesKeepIt)
{
    EXPECT_TRUE(CPhrase(2).withoutPeriod);
    EXPECT_TRUE(CPhrase(2, QStringLiteral("a")).withoutPeriod);
    EXPECT_TRUE(CPhrase().withoutPeriod);
    EXPECT_EQ(CPhrase(2, QStringLiteral("my.server")).toString(),
        QStringLiteral("Not authorized to contact Registration Server(s): my.server"));
    EXPECT_EQ(CPhrase::sentence(2, QStringLiteral("my.server")).toString(),
        QStringLiteral("Not authorized to contact Registration Server(s): my.server."));
    CPhrase copy = CPhrase::sentence(3, QStringLiteral("b"));
    copy.number = 4;
    const CPhrase assigned = copy;
    EXPECT_EQ(assigned.id, 3);
    EXPECT_EQ(assigned.argument, QStringLiteral("b"));
    EXPECT_EQ(assigned.number, 4);
    EXPECT_FALSE(assigned.withoutPeriod);
}

TEST(PhraseTest, FlatFormCarriesTheArgumentAsUtf8InTheHolder)
{
    const QString name = QString::fromUtf8("Jürgen Ørsted 山田 \xF0\x9F\x98\x80");
    CPhrase phrase(55, name);
    phrase.number = 7;
    phrase.withoutPeriod = false;
    QByteArray holder("left over from before");
    const KXPhrase flat = phrase.toKXPhrase(holder);
    EXPECT_EQ(flat.id, 55);
    EXPECT_EQ(flat.number, 7);
    EXPECT_FALSE(flat.withoutPeriod);
    EXPECT_EQ(holder, name.toUtf8());
    EXPECT_EQ(flat.argument, holder.constData());
    EXPECT_EQ(QString::fromUtf8(flat.argument), name);
    EXPECT_EQ(flat.toString(), phrase.toString());
    EXPECT_EQ(flat.toString(), QStringLiteral("Please login as user: %1.").arg(name));

    // The flat value reads the holder: it is valid while the holder lives
    // unchanged, whatever happens to the phrase it came from.
    phrase = CPhrase(21);
    EXPECT_EQ(QString::fromUtf8(flat.argument), name);

    // An empty argument still points at a terminated text.
    QByteArray emptyHolder;
    const KXPhrase plain = CPhrase(21).toKXPhrase(emptyHolder);
    ASSERT_NE(plain.argument, nullptr);
    EXPECT_STREQ(plain.argument, "");
    EXPECT_TRUE(plain.withoutPeriod);
    EXPECT_EQ(plain.toString(), QStringLiteral("A username is required"));

    // The empty flat phrase clears: no text at all.
    EXPECT_TRUE(KXPhrase().isEmpty());
    EXPECT_EQ(KXPhrase().toString(), QString());
}

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QHash>
#include <QPoint>
#include <QStringList>

#include "CJson.h"

namespace {

struct JsonReadCase
{
    const char* name;
    QString text;
    bool success;
    QVariant expected;
};

QVariant jsonTestMap(const QString& key, const QVariant& value)
{
    QVariantMap map;
    map.insert(key, value);
    return map;
}

TEST(Json, ReadsLeniently)
{
    const JsonReadCase cases[] = {
        {"null text", QString(), true, QVariant()},
        {"empty text", QString(""), false, QVariant()},
        {"blanks only", QString(" \t\r\n"), false, QVariant()},
        {"trailing text ignored", "42 anything [", true, QVariant(42u)},
        {"exponent without point is text", "42e", true, QVariant(QString("42e"))},
        {"negative int", "-5", true, QVariant(-5)},
        {"negative long", "-5000000000", true, QVariant(-5000000000LL)},
        {"unsigned int", "4000000000", true, QVariant(4000000000u)},
        {"unsigned long", "40000000000", true, QVariant(40000000000ULL)},
        {"double", "1.0", true, QVariant(1.0)},
        {"exponent text", "1e5", true, QVariant(QString("1e5"))},
        {"beyond 64 bits", "123456789012345678901234", true, QVariant(QString("123456789012345678901234"))},
        {"plus inside", "1+2", true, QVariant(QString("1+2"))},
        {"true", "true", true, QVariant(true)},
        {"false", " false", true, QVariant(false)},
        {"null", "null", true, QVariant()},
        {"no commas", "{\"a\":1 \"b\":2}", true, QVariant()},
        {"trailing comma", "[1,2,]", true, QVariant(QVariantList {1u, 2u})},
        {"doubled commas", "[,1,,2]", true, QVariant(QVariantList {1u, 2u})},
        {"unclosed object", "{\"a\":1", false, QVariant(QVariantMap())},
        {"unclosed array", "[1,2", false, QVariant(QVariantList())},
        {"missing colon", "{\"a\" 1}", false, QVariant(QVariantMap())},
        {"unicode escape", "\"caf\\u00e9\"", true, QVariant(QString::fromUtf8("café"))},
        {"short unicode escape", "\"\\u00\"", false, QVariant()},
        {"unknown escape dropped", "\"a\\qb\"", true, QVariant(QString("ab"))},
        {"escapes", "\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", true, QVariant(QString("\"/\\\b\f\n\r\t"))},
        {"unterminated string", "\"abc", false, QVariant()},
        {"backslash at the end", "\"abc\\", false, QVariant()},
        {"repeated key keeps the last", "{\"k\":1,\"k\":2}", true, jsonTestMap("k", 2u)},
        {"closing bracket alone", "]", false, QVariant()},
    };
    for (const JsonReadCase& c : cases) {
        bool success = false;
        const QVariant value = jsonParse(c.text, success);
        EXPECT_EQ(success, c.success) << c.name;
        if (QString(c.name) == "no commas") {
            EXPECT_EQ(value.toMap().value("b"), QVariant(2u)) << c.name;
            continue;
        }
        EXPECT_EQ(value.userType(), c.expected.userType()) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(Json, KeyWithoutOpeningQuote)
{
    bool success = false;
    // A member that starts with any token has its first character taken as
    // the opening quote: the key is the text after it.
    const QVariant value = jsonParse("{1x\":2}", success);
    EXPECT_TRUE(success);
    EXPECT_EQ(value, jsonTestMap(QString("x"), 2u));
    // A letter is no token at all: the object fails.
    jsonParse("{a\":1}", success);
    EXPECT_FALSE(success);
}

TEST(Json, BoundsNestingDepth)
{
    const int limit = kJsonMaxDepth;
    bool success = false;
    const QString ok = QString(limit, '[') + QString(limit, ']');
    jsonParse(ok, success);
    EXPECT_TRUE(success);
    const QString deep = QString(limit + 1, '[') + QString(limit + 1, ']');
    jsonParse(deep, success);
    EXPECT_FALSE(success);
    // Far deeper input fails the same way instead of exhausting the stack.
    QString hostile;
    for (int i = 0; i < 200000; ++i)
        hostile += "{\"a\":";
    jsonParse(hostile, success);
    EXPECT_FALSE(success);
}

struct JsonWriteCase
{
    const char* name;
    QVariant value;
    QByteArray expected;
};

TEST(Json, WritesTheFixedLayout)
{
    QVariantMap nested;
    nested.insert("b", QVariantList {1, "x", QVariant()});
    nested.insert("a", true);
    QVariantHash hash;
    hash.insert("h", 2);
    const JsonWriteCase cases[] = {
        {"invalid", QVariant(), "null"},
        {"map", jsonTestMap("k", 1), "{ \"k\" : 1 }"},
        {"nested", nested, "{ \"a\" : true, \"b\" : [ 1, \"x\", null ] }"},
        {"hash", hash, "{ \"h\" : 2 }"},
        {"empty list", QVariantList(), "[  ]"},
        {"empty map", QVariantMap(), "{  }"},
        {"string list", QStringList {"a", "b"}, "[ \"a\", \"b\" ]"},
        {"double 100", 100.0, "100.0"},
        {"double 0.1", 0.1, "0.10000000000000000555"},
        {"double 1e21", 1e21, "1e+21"},
        {"bool", false, "false"},
        {"ulonglong", QVariant(18446744073709551615ULL), "18446744073709551615"},
        {"negative", QVariant(-7LL), "-7"},
        {"byte array", QByteArray("b\"q"), "\"b\\\"q\""},
        {"escapes", QString("\\\"\b\f\n\r\t/"), "\"\\\\\\\"\\b\\f\\n\\r\\t/\""},
        {"control characters", QString(QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f)), "\"\\u0001\\u001f\x7f\""},
        {"non-ascii", QString::fromUtf8("é"), "\"\xc3\xa9\""},
        {"nan", std::numeric_limits<double>::quiet_NaN(), QByteArray()},
        {"infinity", std::numeric_limits<double>::infinity(), QByteArray()},
        {"no text form in a list", QVariantList {1, QPoint(1, 2)}, QByteArray()},
    };
    for (const JsonWriteCase& c : cases) {
        const QByteArray text = jsonSerialize(c.value);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(text.isNull(), c.expected.isNull()) << c.name;
    }
}

TEST(Json, OutputAlwaysParsesBack)
{
    QString every;
    for (int c = 1; c < 0x80; ++c)
        every.append(QChar(c));
    QVariantMap map;
    map.insert(every, every);
    map.insert("list", QVariantList {1.5e21, 1e21, -3, QString::fromUtf8("ü")});
    const QByteArray text = jsonSerialize(map);
    ASSERT_FALSE(text.isNull());
    bool success = false;
    const QVariantMap back = jsonParse(QString::fromUtf8(text), success).toMap();
    ASSERT_TRUE(success);
    EXPECT_EQ(back.value(every).toString(), every);
    const QVariantList list = back.value("list").toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(0).userType(), static_cast<int>(QMetaType::Double));
    // Without a point the exponent form reads back as text.
    EXPECT_EQ(list.at(1), QVariant(QString("1e+21")));
    EXPECT_EQ(list.at(2), QVariant(-3));
    EXPECT_EQ(list.at(3).toString(), QString::fromUtf8("ü"));
}

// A number with a point that no double holds reads as its text, so whatever
// was read can be written again.
TEST(Json, NumbersBeyondDoublesStayText)
{
    bool success = false;
    const QVariantList list = jsonParse(QStringLiteral("[1.E2000030, -2.5e999, 0.5]"), success).toList();
    ASSERT_TRUE(success);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0), QVariant(QStringLiteral("1.E2000030")));
    EXPECT_EQ(list.at(1), QVariant(QStringLiteral("-2.5e999")));
    EXPECT_EQ(list.at(2), QVariant(0.5));
    EXPECT_FALSE(jsonSerialize(list).isNull());
}

} // namespace

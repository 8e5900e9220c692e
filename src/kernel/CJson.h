#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// A small, lenient JSON reader and a fixed-layout JSON writer over QVariant.
// Both are stateless and may run on any number of threads at once.
//
// Reading: objects become QVariantMap (a repeated key keeps the last value),
// arrays QVariantList, numbers with a '.' double, other numbers the narrowest
// of int / long long / unsigned int / unsigned long long, or the number text
// itself when none accepts it. Commas are optional. The reader never logs; it
// reports through the success flag, and a failed object or array is empty.
// Nesting deeper than kJsonMaxDepth fails.
//
// Writing: "{ k : v, ... }", "[ a, b ]" with exactly those blanks and no line
// breaks; a value of a type without a text form makes the whole result null.

constexpr int kJsonMaxDepth = 512;

// Token kinds of the reader.
enum EJsonToken {
    eJsonTokenNone = 0,
    eJsonTokenObjectOpen = 1,
    eJsonTokenObjectClose = 2,
    eJsonTokenArrayOpen = 3,
    eJsonTokenArrayClose = 4,
    eJsonTokenColon = 5,
    eJsonTokenComma = 6,
    eJsonTokenString = 7,
    eJsonTokenNumber = 8,
    eJsonTokenTrue = 9,
    eJsonTokenFalse = 10,
    eJsonTokenNull = 11
};

// A null text gives an invalid value with success; any other text is parsed
// from its first character and text after the first complete value is ignored.
QVariant jsonParse(const QString& text, bool& success);
QVariant jsonParse(const QString& text);

// UTF-8 JSON text, or a null QByteArray when some part cannot be written.
QByteArray jsonSerialize(const QVariant& value);

// The reader's steps: each takes the text, a position that it advances and the
// success flag; depth counts the open objects and arrays around the value.
QVariant jsonParseValue(const QString& text, int& pos, bool& success, int depth = 0);
QVariant jsonParseObject(const QString& text, int& pos, bool& success, int depth = 0);
QVariant jsonParseArray(const QString& text, int& pos, bool& success, int depth = 0);
QVariant jsonParseString(const QString& text, int& pos, bool& success);
QVariant jsonParseNumber(const QString& text, int& pos);
int jsonNextToken(const QString& text, int& pos);
void jsonSkipWhitespace(const QString& text, int& pos);
// The end (exclusive) of the run of number characters that starts at pos.
int jsonLastIndexOfNumber(const QString& text, int pos);

// The writer's steps: each appends to out and returns false on failure.
bool jsonSerializeValue(const QVariant& value, QByteArray& out);
bool jsonSerializeMap(const QVariantMap& map, QByteArray& out);
bool jsonSerializeHash(const QVariantHash& hash, QByteArray& out);
QByteArray jsonJoin(const QList<QByteArray>& parts, const QByteArray& separator);
// The quoted, escaped text; control characters other than \b \f \n \r \t are
// written as \u00XX so that the output always parses.
QByteArray jsonEscapeString(const QString& text);

/*
 * Reads JSON text into QVariant trees and writes such trees back as UTF-8. When reading,
 * jsonParseValue peeks at the next token and hands over to the reader for that kind; objects and
 * arrays share one item loop and return to jsonParseValue for their contents, one depth level
 * down. A failure clears the caller's success flag, which no step below jsonParse sets again, so
 * the recursion unwinds on it. When writing, jsonSerializeValue picks the form by the variant's
 * type, and a false return travels up until jsonSerialize drops the partial text.
 */
#include "CJson.h"

#include <cmath>

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QStringRef>

namespace {

bool jsonIsNumberChar(ushort c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Compares length characters of word at pos, with regard to case. The length check comes first so
// that the loop stays inside the text, as for tru at the end of the input.
bool jsonWordAt(const QString& text, int pos, const char* word, int length)
{
    if (text.size() - pos < length)
        return false;
    const QChar* data = text.constData() + pos;
    for (int i = 0; i < length; ++i) {
        if (data[i].unicode() != static_cast<ushort>(word[i]))
            return false;
    }
    return true;
}

int jsonHexDigit(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends the quoted, escaped UTF-8 form of text. Escaping works on the UTF-8
// bytes: the characters that need it are ASCII and never part of a multi-byte
// sequence.
void jsonAppendEscaped(const QString& text, QByteArray& out)
{
    static const char s_Hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out.append('"');
    const char* data = utf8.constData();
    const int size = utf8.size();
    int runStart = 0;
    for (int i = 0; i < size; ++i) {
        // Unsigned, because the bytes of multi-byte characters are 0x80 and above: as a signed
        // char they would be negative, pass for control characters and be escaped one by one.
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Ordinary bytes are copied in whole runs. For a"b the quote at index 1 copies a, the next
        // run starts at index 2, and the append after the loop adds b.
        out.append(data + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '\\': out.append("\\\\", 2); break;
        case '"': out.append("\\\"", 2); break;
        case 0x08: out.append("\\b", 2); break;
        case 0x0C: out.append("\\f", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '\t': out.append("\\t", 2); break;
        default: {
            const char escaped[6] = {'\\', 'u', '0', '0', s_Hex[c >> 4], s_Hex[c & 0xF]};
            out.append(escaped, 6);
            break;
        }
        }
    }
    out.append(data + runStart, size - runStart);
    out.append('"');
}

bool jsonAppendDouble(double value, QByteArray& out)
{
    // Infinity and NaN have no JSON form, so one of them makes the whole serialization fail.
    if (!std::isfinite(value))
        return false;
    QByteArray number = QByteArray::number(value, 'g', 20);
    // A whole value such as 3 prints without a point, and jsonParseNumber would read it back as an
    // integer; as 3.0 it stays a double.
    if (!number.contains('.') && !number.contains('e'))
        number.append(".0");
    out.append(number);
    return true;
}

bool jsonSerializeList(const QVariantList& list, QByteArray& out)
{
    if (list.isEmpty()) {
        out.append("[  ]");
        return true;
    }
    out.append("[ ");
    bool first = true;
    for (const QVariant& element : list) {
        if (!first)
            out.append(", ");
        first = false;
        // After a failed element out keeps the text written so far, so the caller has to discard
        // the buffer on false.
        if (!jsonSerializeValue(element, out))
            return false;
    }
    out.append(" ]");
    return true;
}

bool jsonSerializeStringList(const QStringList& list, QByteArray& out)
{
    if (list.isEmpty()) {
        out.append("[  ]");
        return true;
    }
    out.append("[ ");
    bool first = true;
    for (const QString& element : list) {
        if (!first)
            out.append(", ");
        first = false;
        jsonAppendEscaped(element, out);
    }
    out.append(" ]");
    return true;
}

// One body for map and hash, which offer the same iterators. A QVariantMap comes out in key order;
// a QVariantHash has no defined order, so equal contents may give different texts.
template <typename TMap>
bool jsonSerializeMembers(const TMap& map, QByteArray& out)
{
    if (map.isEmpty()) {
        out.append("{  }");
        return true;
    }
    out.append("{ ");
    bool first = true;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!first)
            out.append(", ");
        first = false;
        jsonAppendEscaped(it.key(), out);
        out.append(" : ");
        if (!jsonSerializeValue(it.value(), out))
            return false;
    }
    out.append(" }");
    return true;
}

} // namespace

// ---- reading

void jsonSkipWhitespace(const QString& text, int& pos)
{
    const int size = text.size();
    const QChar* data = text.constData();
    while (pos < size) {
        const ushort c = data[pos].unicode();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            break;
        ++pos;
    }
}

// Moves pos behind the token, but for a string or a number just behind its first character.
// Callers that still need the whole value therefore pass a copy of pos. On eJsonTokenNone, which
// means the end of the text or an unknown character, pos has only passed the blanks.
int jsonNextToken(const QString& text, int& pos)
{
    jsonSkipWhitespace(text, pos);
    if (pos >= text.size())
        return eJsonTokenNone;
    const ushort c = text.at(pos).unicode();
    int token = eJsonTokenNone;
    switch (c) {
    case '{': token = eJsonTokenObjectOpen; break;
    case '}': token = eJsonTokenObjectClose; break;
    case '[': token = eJsonTokenArrayOpen; break;
    case ']': token = eJsonTokenArrayClose; break;
    case ':': token = eJsonTokenColon; break;
    case ',': token = eJsonTokenComma; break;
    case '"': token = eJsonTokenString; break;
    default:
        if (c == '-' || (c >= '0' && c <= '9'))
            token = eJsonTokenNumber;
        break;
    }
    if (token != eJsonTokenNone) {
        ++pos;
        return token;
    }
    if (jsonWordAt(text, pos, "true", 4)) {
        pos += 4;
        return eJsonTokenTrue;
    }
    if (jsonWordAt(text, pos, "false", 5)) {
        pos += 5;
        return eJsonTokenFalse;
    }
    if (jsonWordAt(text, pos, "null", 4)) {
        pos += 4;
        return eJsonTokenNull;
    }
    return eJsonTokenNone;
}

int jsonLastIndexOfNumber(const QString& text, int pos)
{
    const int size = text.size();
    const QChar* data = text.constData();
    int end = pos;
    while (end < size && jsonIsNumberChar(data[end].unicode()))
        ++end;
    return end;
}

// Has no failure result: text that no type accepts comes back as a QString. The signed types are
// tried after a leading minus, the unsigned ones otherwise, so -5 becomes an int, 5 an unsigned
// int and 5000000000 an unsigned long long.
QVariant jsonParseNumber(const QString& text, int& pos)
{
    jsonSkipWhitespace(text, pos);
    const int end = jsonLastIndexOfNumber(text, pos);
    const QStringRef run = text.midRef(pos, end - pos);
    pos = end;

    // Only a point selects the double: 1.5e3 gives 1500.0, while 1e3 has none, fails the integer
    // conversions and stays the text 1e3.
    if (run.contains(QLatin1Char('.'))) {
        // A number no double holds stays text, as an integer too large for
        // every integer type does: infinity has no JSON form to write back.
        bool ok = false;
        const double value = run.toDouble(&ok);
        if (ok && std::isfinite(value))
            return QVariant(value);
        return QVariant(run.toString());
    }

    bool ok = false;
    if (run.startsWith(QLatin1Char('-'))) {
        const int asInt = run.toInt(&ok, 10);
        if (ok)
            return QVariant(asInt);
        const qlonglong asLong = run.toLongLong(&ok, 10);
        if (ok)
            return QVariant(asLong);
        return QVariant(run.toString());
    }
    const uint asUInt = run.toUInt(&ok, 10);
    if (ok)
        return QVariant(asUInt);
    const qulonglong asULong = run.toULongLong(&ok, 10);
    if (ok)
        return QVariant(asULong);
    return QVariant(run.toString());
}

// Collects plain characters in runs and appends a run when an escape or the closing quote ends it.
// Needs success to be true on entry, as it only ever clears it; a text that ends before the
// closing quote gives an invalid value.
QVariant jsonParseString(const QString& text, int& pos, bool& success)
{
    jsonSkipWhitespace(text, pos);
    // The opening quote; a member key without one loses its first character.
    ++pos;
    const int size = text.size();
    const QChar* data = text.constData();
    QString result;
    int runStart = pos;
    while (pos < size) {
        const ushort c = data[pos].unicode();
        if (c == '"') {
            result.append(data + runStart, pos - runStart);
            ++pos;
            return QVariant(result);
        }
        if (c != '\\') {
            ++pos;
            continue;
        }
        result.append(data + runStart, pos - runStart);
        ++pos;
        if (pos >= size)
            break;
        const ushort escaped = data[pos].unicode();
        ++pos;
        switch (escaped) {
        case '"': result.append(QLatin1Char('"')); break;
        case '/': result.append(QLatin1Char('/')); break;
        case '\\': result.append(QLatin1Char('\\')); break;
        case 'b': result.append(QChar(0x08)); break;
        case 'f': result.append(QChar(0x0C)); break;
        case 'n': result.append(QChar(0x0A)); break;
        case 'r': result.append(QChar(0x0D)); break;
        case 't': result.append(QChar(0x09)); break;
        case 'u': {
            // All four digits must lie inside the text before the loop may read them.
            if (size - pos < 4) {
                success = false;
                return QVariant();
            }
            int code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = jsonHexDigit(data[pos + i].unicode());
                if (digit < 0) {
                    // Not a hexadecimal number at all: the code unit is 0.
                    code = 0;
                    break;
                }
                // For 0041 the code goes 0, 0, 4, 65, which is A. A character beyond 0xFFFF is
                // written as two escapes; each adds one UTF-16 unit, and together they form the
                // surrogate pair.
                code = code * 16 + digit;
            }
            result.append(QChar(static_cast<ushort>(code)));
            pos += 4;
            break;
        }
        default:
            // An unknown escape is dropped together with its backslash.
            break;
        }
        runStart = pos;
    }
    success = false;
    return QVariant();
}

namespace {

// Reads the members of an object or the elements of an array, from its opening
// token to closeToken; readItem reads one of them and says whether it could.
// Stray commas are skipped. False, with success cleared, on a malformed or
// too deeply nested text.
template <typename ReadItem>
bool jsonParseItems(const QString& text, int& pos, bool& success, int depth, int closeToken, ReadItem readItem)
{
    // The limit bounds the recursion. The outermost container has depth 0, so 512 nested ones are
    // accepted and the 513th fails.
    if (depth >= kJsonMaxDepth) {
        success = false;
        return false;
    }
    jsonNextToken(text, pos);
    for (;;) {
        // Looks ahead on a copy, since an item has to be read from its first character; here pos
        // moves on only for commas and the closing token. Both [1 2] and [1,,2] give two elements.
        int peek = pos;
        const int token = jsonNextToken(text, peek);
        if (token == eJsonTokenNone) {
            success = false;
            return false;
        }
        if (token == eJsonTokenComma) {
            pos = peek;
            continue;
        }
        if (token == closeToken) {
            pos = peek;
            return true;
        }
        // A closing token of the other kind lands here too: in [1} the brace is taken for an
        // element, which jsonParseValue refuses.
        if (!readItem())
            return false;
    }
}

} // namespace

// Adds a member only after its key, colon and value were all read. A failure throws away what was
// collected and gives an empty map, so the success flag alone tells it from a real {}.
QVariant jsonParseObject(const QString& text, int& pos, bool& success, int depth)
{
    QVariantMap map;
    const bool complete = jsonParseItems(text, pos, success, depth, eJsonTokenObjectClose, [&]() {
        const QString key = jsonParseString(text, pos, success).toString();
        if (!success)
            return false;
        if (jsonNextToken(text, pos) != eJsonTokenColon) {
            success = false;
            return false;
        }
        const QVariant value = jsonParseValue(text, pos, success, depth + 1);
        if (!success)
            return false;
        map.insert(key, value);
        return true;
    });
    return complete ? QVariant(map) : QVariant(QVariantMap());
}

QVariant jsonParseArray(const QString& text, int& pos, bool& success, int depth)
{
    QVariantList list;
    const bool complete = jsonParseItems(text, pos, success, depth, eJsonTokenArrayClose, [&]() {
        const QVariant value = jsonParseValue(text, pos, success, depth + 1);
        if (!success)
            return false;
        // A JSON null is kept as an invalid QVariant, so the positions in the list match those in
        // the text.
        list.append(value);
        return true;
    });
    return complete ? QVariant(list) : QVariant(QVariantList());
}

// Only the three literals take over the peeked position, being complete with their token; the
// other readers start again from the value's first character. The depth goes on unchanged, as the
// containers add one for their contents.
QVariant jsonParseValue(const QString& text, int& pos, bool& success, int depth)
{
    int peek = pos;
    switch (jsonNextToken(text, peek)) {
    case eJsonTokenObjectOpen: return jsonParseObject(text, pos, success, depth);
    case eJsonTokenArrayOpen: return jsonParseArray(text, pos, success, depth);
    case eJsonTokenString: return jsonParseString(text, pos, success);
    case eJsonTokenNumber: return jsonParseNumber(text, pos);
    case eJsonTokenTrue: pos = peek; return QVariant(true);
    case eJsonTokenFalse: pos = peek; return QVariant(false);
    case eJsonTokenNull: pos = peek; return QVariant();
    default: success = false; return QVariant();
    }
}

QVariant jsonParse(const QString& text, bool& success)
{
    success = true;
    // Only a null QString counts as no input; an empty one is parsed, has no token and fails.
    if (text.isNull())
        return QVariant();
    int pos = 0;
    return jsonParseValue(text, pos, success, 0);
}

QVariant jsonParse(const QString& text)
{
    bool success = true;
    return jsonParse(text, success);
}

// ---- writing

QByteArray jsonJoin(const QList<QByteArray>& parts, const QByteArray& separator)
{
    QByteArray result;
    // The separator goes between parts only, and an empty part keeps its place: a, an empty part
    // and b joined by a comma give a,,b.
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result.append(separator);
        result.append(parts.at(i));
    }
    return result;
}

QByteArray jsonEscapeString(const QString& text)
{
    QByteArray out;
    jsonAppendEscaped(text, out);
    return out;
}

bool jsonSerializeMap(const QVariantMap& map, QByteArray& out)
{
    return jsonSerializeMembers(map, out);
}

bool jsonSerializeHash(const QVariantHash& hash, QByteArray& out)
{
    return jsonSerializeMembers(hash, out);
}

// The order of the cases matters: booleans, strings and byte arrays leave before the general
// integer conversion, which would turn true into 1 and the text 12 into the number 12.
bool jsonSerializeValue(const QVariant& value, QByteArray& out)
{
    if (!value.isValid()) {
        out.append("null");
        return true;
    }
    const int type = value.userType();
    switch (type) {
    case QMetaType::QVariantList: return jsonSerializeList(value.toList(), out);
    case QMetaType::QStringList: return jsonSerializeStringList(value.toStringList(), out);
    case QMetaType::QVariantHash: return jsonSerializeHash(value.toHash(), out);
    case QMetaType::QVariantMap: return jsonSerializeMap(value.toMap(), out);
    case QMetaType::QString: jsonAppendEscaped(value.toString(), out); return true;
    case QMetaType::QByteArray: jsonAppendEscaped(QString::fromUtf8(value.toByteArray()), out); return true;
    case QMetaType::Double:
    case QMetaType::Float: return jsonAppendDouble(value.toDouble(), out);
    case QMetaType::Bool: out.append(value.toBool() ? "true" : "false"); return true;
    // Has its own case because values above 9223372036854775807 do not fit the qlonglong used
    // below.
    case QMetaType::ULongLong: out.append(QByteArray::number(value.toULongLong())); return true;
    default: break;
    }
    bool ok = false;
    // Takes the remaining integer types, int and unsigned int among them. A value whose conversion
    // fails goes on to the text form.
    if (value.canConvert<qlonglong>()) {
        const qlonglong number = value.toLongLong(&ok);
        if (ok) {
            out.append(QByteArray::number(number));
            return true;
        }
    }
    if (value.canConvert<QString>()) {
        jsonAppendEscaped(value.toString(), out);
        return true;
    }
    return false;
}

QByteArray jsonSerialize(const QVariant& value)
{
    QByteArray out;
    if (!jsonSerializeValue(value, out))
        return QByteArray();
    return out;
}

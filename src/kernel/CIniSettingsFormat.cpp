/*
 * Reads and writes INI text for QSettings through two callbacks that format() registers. Reading
 * cuts the data into logical lines, tracks the current section, and passes each key and value
 * through its unescaper before the "@" markers are turned back into variants. Writing runs the
 * other way: keys are grouped by section, values become marked texts, and these are escaped. The
 * reading and writing helpers form pairs, so a change to an escape, a marker or a stream version
 * on one side needs the same change on the other.
 */
#include "CIniSettingsFormat.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

namespace {

const char kIniHexDigits[] = "0123456789ABCDEF";

bool iniIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool iniIsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have checked the character with iniIsHexDigit(); anything else gives a
// meaningless number.
int iniHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// One logical line: a backslash or an open quote carries it over a line end,
// an unquoted ';' ends it (the rest is a comment).
struct IniLine
{
    // The line covers start up to, but not including, end; equals is the index of its first
    // unquoted '=', or -1 without one.
    int start = 0;
    int end = 0;
    int equals = -1;
};

// Returns false once only blanks and comments are left. Otherwise pos is left on the character
// that ended the line, which the next call skips as a blank or reads as the start of a comment.
bool iniNextLine(const QByteArray& data, int& pos, IniLine& line)
{
    const int size = data.size();
    for (;;) {
        while (pos < size && iniIsSpace(data.at(pos)))
            ++pos;
        if (pos >= size)
            return false;
        if (data.at(pos) != ';')
            break;
        // Quotes and backslashes mean nothing inside a comment, so it ends at the first line end.
        while (pos < size && data.at(pos) != '\n' && data.at(pos) != '\r')
            ++pos;
    }
    line.start = pos;
    line.equals = -1;
    bool quoted = false;
    int i = pos;
    while (i < size) {
        const char c = data.at(i);
        if (c == '\\') {
            ++i;
            if (i < size) {
                // The character after a backslash is consumed unseen, so an escaped quote does not
                // toggle the quoting and an escaped ';' does not end the line.
                const char next = data.at(i++);
                // A line end of two characters counts as one; otherwise its second half would end
                // the continued line.
                if (i < size && ((next == '\n' && data.at(i) == '\r') || (next == '\r' && data.at(i) == '\n')))
                    ++i;
            }
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r' || c == ';')) {
            break;
        } else if (c == '=' && !quoted && line.equals < 0) {
            // Only the first one separates key and value: "a=b=c" gives the key "a" and the value
            // "b=c".
            line.equals = i;
        }
        ++i;
    }
    // A quote that is not closed carries the line to the end of the data.
    line.end = i;
    pos = i;
    return true;
}

// Keys and section names: '\' stands for '/', "%XX" and "%UXXXX" for any
// other character outside [A-Za-z0-9_.-].
QString iniUnescapedKey(const QByteArray& data, int from, int to)
{
    QString result;
    int i = from;
    while (i < to) {
        const char c = data.at(i);
        if (c == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < to) {
            int first = i + 1;
            int digits = 2;
            // "%20" becomes a blank (2 * 16 + 0 = 32), and "%U20AC" the character 0x20AC. Only a
            // capital 'U' selects the long form.
            if (data.at(first) == 'U') {
                ++first;
                digits = 4;
            }
            bool ok = first + digits <= to;
            int value = 0;
            for (int k = first; ok && k < first + digits; ++k) {
                ok = iniIsHexDigit(data.at(k));
                if (ok)
                    value = value * 16 + iniHexValue(data.at(k));
            }
            if (ok) {
                result += QChar(value);
                i = first + digits;
                continue;
            }
        }
        // A '%' without enough hex digits behind it also ends up here and is kept as an ordinary
        // character.
        result += QLatin1Char(c);
        ++i;
    }
    return result;
}

// The reverse of iniUnescapedKey(), appending to out. A backslash in the key becomes "%5C", since
// a bare one would be read back as '/'.
void iniEscapeKey(const QString& key, QByteArray& out)
{
    for (const QChar qc : key) {
        uint ch = qc.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
            || ch == '-' || ch == '.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kIniHexDigits[ch / 16];
            out += kIniHexDigits[ch % 16];
        } else {
            out += "%U";
            char hex[4];
            // The digits come out lowest first, so the buffer is filled from its end: 0x20AC
            // yields C, A, 0, 2 and reads "20AC".
            for (int k = 3; k >= 0; --k) {
                hex[k] = kIniHexDigits[ch % 16];
                ch /= 16;
            }
            out.append(hex, 4);
        }
    }
}

// A value as one text. Quotes protect blanks, ',' ';' and '=', backslash
// escapes stand for control and non-ASCII characters; a ',' outside quotes
// is an ordinary character. Blanks at both ends of the unquoted text are
// dropped, as are blanks after a closing quote.
QString iniUnescapedValue(const QByteArray& data, int from, int to, bool utf8)
{
    QString text;
    int keep = 0; // text up to here is quoted or escaped, never trimmed
    bool quoted = false;
    int i = from;
    while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
        ++i;
    while (i < to) {
        const char c = data.at(i);
        if (c == '\\') {
            ++i;
            // A lone backslash at the end of the value is dropped.
            if (i >= to)
                break;
            const char e = data.at(i++);
            switch (e) {
            case 'a': text += QLatin1Char('\a'); break;
            case 'b': text += QLatin1Char('\b'); break;
            case 'f': text += QLatin1Char('\f'); break;
            case 'n': text += QLatin1Char('\n'); break;
            case 'r': text += QLatin1Char('\r'); break;
            case 't': text += QLatin1Char('\t'); break;
            case 'v': text += QLatin1Char('\v'); break;
            case '"':
            case '?':
            case '\'':
            case '\\': text += QLatin1Char(e); break;
            case 'x': {
                if (i < to && iniIsHexDigit(data.at(i))) {
                    uint value = 0;
                    // Takes as many hex digits as follow, not just two, which is why
                    // iniEscapeValue() also escapes a hex digit that comes after such an escape.
                    // Only the low 16 bits are kept.
                    while (i < to && iniIsHexDigit(data.at(i)))
                        value = (value << 4) + static_cast<uint>(iniHexValue(data.at(i++)));
                    text += QChar(static_cast<ushort>(value));
                }
                break;
            }
            case '\n':
            case '\r':
                // A continued line.
                if (i < to && (data.at(i) == '\n' || data.at(i) == '\r') && data.at(i) != e)
                    ++i;
                break;
            default:
                // Octal, again without a limit on the digits: "\101" is (1 * 8 + 0) * 8 + 1 = 65,
                // an 'A'. The "\0" that the writer uses for NUL is read here.
                if (e >= '0' && e <= '7') {
                    uint value = static_cast<uint>(e - '0');
                    while (i < to && data.at(i) >= '0' && data.at(i) <= '7')
                        value = (value << 3) + static_cast<uint>(data.at(i++) - '0');
                    text += QChar(static_cast<ushort>(value));
                }
                // Any other escaped character is dropped.
                break;
            }
            keep = text.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = !quoted;
            if (!quoted) {
                keep = text.size();
                // Text may go on after a closing quote, but the blanks between are lost: "a" in
                // quotes, two blanks and b give "ab".
                while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
                    ++i;
            }
            continue;
        }
        // The run up to the next backslash or quote is decoded in one piece, because decoding
        // single bytes would break UTF-8 sequences.
        int j = i + 1;
        while (j < to && data.at(j) != '\\' && data.at(j) != '"')
            ++j;
        text
            += utf8 ? QString::fromUtf8(data.constData() + i, j - i) : QString::fromLatin1(data.constData() + i, j - i);
        if (quoted)
            keep = text.size();
        i = j;
    }
    // Only the unprotected tail is trimmed: a value of a and two blanks gives "a", while the same
    // text in quotes keeps both, as keep then equals the text's size.
    int end = text.size();
    while (end > keep && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    text.truncate(end);
    return text;
}

// The "@" markers of QSettings for values that are not plain texts.
QVariant iniTextToVariant(const QString& text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    if (text.endsWith(QLatin1Char(')'))) {
        // The prefix has 11 characters and the ')' one more, so "@ByteArray(ab)" with its 14
        // characters leaves 14 - 12 = 2, the "ab".
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return text.midRef(11, text.size() - 12).toLatin1();
        if (text.startsWith(QLatin1String("@String(")))
            return text.mid(8, text.size() - 9);
        const bool isDateTime = text.startsWith(QLatin1String("@DateTime("));
        if (isDateTime || text.startsWith(QLatin1String("@Variant("))) {
            // Each character stands for one byte. The closing ')' stays at the end of the bytes,
            // behind the serialized value.
            QByteArray bytes = text.midRef(isDateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            // The versions must equal those in iniVariantToText(), or stored values would be
            // decoded wrongly.
            stream.setVersion(isDateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            return value;
        }
        if (text == QLatin1String("@Invalid()"))
            return QVariant();
    }
    // Undoes the doubling done by the writer: "@@home" is the text "@home". An unknown marker with
    // a single '@' falls through and stays as it is.
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    return text;
}

QString iniVariantToText(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Invalid: return QStringLiteral("@Invalid()");
    case QVariant::ByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Maps each byte to the character of the same number; the explicit length keeps zero bytes
        // from ending the text.
        return QLatin1String("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    // Numbers and booleans are stored as plain text without a marker, so reading returns them as
    // strings.
    case QVariant::String:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::Bool:
    case QVariant::Double: {
        QString text = value.toString();
        // Comes before the '@' test because the wrapping already protects a leading '@'; doing
        // both would leave an extra one after reading.
        if (text.contains(QChar::Null))
            text = QLatin1String("@String(") + text + QLatin1Char(')');
        else if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    default: {
        const bool isDateTime = value.type() == QVariant::DateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(isDateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return QLatin1String(isDateTime ? "@DateTime(" : "@Variant(") + QLatin1String(bytes.constData(), bytes.size())
            + QLatin1Char(')');
    }
    }
}

void iniEscapeValue(const QString& text, QByteArray& out)
{
    // out already holds the key and its '=', so the quotes added at the end must go around this
    // value only.
    const int start = out.size();
    bool needsQuotes = false;
    bool escapeHexDigit = false; // the previous character ended in a "\x" escape
    for (const QChar qc : text) {
        const uint ch = qc.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // Reading takes all hex digits after "\x", so 0xE9 followed by 'a' is written "\xe9\x61";
        // a plain "\xe9a" would come back as the single character 0xE9A. The flag stays set, as
        // the next character faces the same problem.
        if (escapeHexDigit && ch < 0x80 && iniIsHexDigit(static_cast<char>(ch))) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            // An octal digit would join "\0" in the same way: NUL and '1' are written "\0\x31".
            escapeHexDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(ch);
            break;
        default:
            // Escaping everything from 0x7F up keeps the value plain ASCII, so it reads the same
            // whether the file is taken as Latin-1 or UTF-8.
            if (ch <= 0x1F || ch >= 0x7F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeHexDigit = true;
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    // Blanks at either end would be trimmed on reading unless quoted. The size test keeps an empty
    // value from being indexed.
    if (needsQuotes || (out.size() > start && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void iniWriteValue(const QVariant& value, QByteArray& out)
{
    // A QVariantList with one item is not treated as a list here: it is serialized whole as
    // "@Variant(...)" and so comes back as a list. A string list with one item is written like a
    // plain string.
    const bool isList
        = value.type() == QVariant::StringList || (value.type() == QVariant::List && value.toList().size() != 1);
    if (!isList) {
        iniEscapeValue(iniVariantToText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
        // An empty list reads back as an invalid QVariant.
        out += "@Invalid()";
        return;
    }
    // Quoting is decided for each item alone. read() returns the joined items as one text, so "a"
    // and "b" come back as "a, b".
    for (int i = 0; i < items.size(); ++i) {
        if (i != 0)
            out += ", ";
        iniEscapeValue(iniVariantToText(items.at(i)), out);
    }
}

} // namespace

QSettings::Format CIniSettingsFormat::format()
{
    // Each call of registerFormat() adds another format, so the static makes sure it runs once.
    static const QSettings::Format registered = QSettings::registerFormat(
        QStringLiteral("ini"), &CIniSettingsFormat::read, &CIniSettingsFormat::write, Qt::CaseSensitive);
    return registered;
}

bool CIniSettingsFormat::read(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray data = device.readAll();
    int pos = 0;
    bool utf8 = false;
    // A byte order mark switches the values to UTF-8; without it they are read as Latin-1. Keys
    // are not affected.
    if (data.startsWith("\xef\xbb\xbf")) {
        utf8 = true;
        pos = 3;
    }
    bool ok = true;
    QString section; // with its trailing '/', empty at the top level
    IniLine line;
    while (iniNextLine(data, pos, line)) {
        if (data.at(line.start) == '[') {
            int close = data.indexOf(']', line.start);
            // The bracket must close on the same logical line. If not, the rest of the line serves
            // as the name and the read is reported as failed.
            if (close < 0 || close >= line.end) {
                ok = false;
                close = line.end;
            }
            const QByteArray name = data.mid(line.start + 1, close - line.start - 1).trimmed();
            // "[General]" in any case holds the keys without a section, whereas "[%General]" is a
            // real section of that name and gives the prefix "General/".
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                section.clear();
            } else {
                if (name.compare("%general", Qt::CaseInsensitive) == 0)
                    section = QString::fromLatin1(name.mid(1));
                else
                    section = iniUnescapedKey(name, 0, name.size());
                section += QLatin1Char('/');
            }
            continue;
        }
        if (line.equals < 0) {
            // The bad line is skipped and reading goes on, so the other entries still reach the
            // map although the result is false.
            ok = false;
            continue;
        }
        int keyEnd = line.equals;
        while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        const QString key = section + iniUnescapedKey(data, line.start, keyEnd);
        // A key that occurs twice keeps its last value, as insert() replaces the earlier one.
        map.insert(key, iniTextToVariant(iniUnescapedValue(data, line.equals + 1, line.end, utf8)));
    }
    return ok;
}

bool CIniSettingsFormat::write(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Keys below their section, the section being the key's first part.
    QMap<QString, QList<QPair<QString, QVariant>>> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // Only the first '/' splits: "a/b/c" goes into section "a" as "b/c", which is then written
        // "b\c".
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()].append(qMakePair(it.key(), it.value()));
        else
            sections[it.key().left(slash)].append(qMakePair(it.key().mid(slash + 1), it.value()));
    }
    bool first = true;
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it) {
        QByteArray block;
        if (!first)
            block += '\n';
        first = false;
        QByteArray name;
        iniEscapeKey(it.key(), name);
        if (name.isEmpty())
            block += "[General]";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            block += "[%" + name + "]";
        else
            block += '[' + name + ']';
        block += '\n';
        for (const auto& entry : it.value()) {
            iniEscapeKey(entry.first, block);
            block += '=';
            iniWriteValue(entry.second, block);
            block += '\n';
        }
        // Blocks written before a failure remain in the device.
        if (device.write(block) != block.size())
            return false;
    }
    return true;
}

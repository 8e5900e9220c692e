#include "CXMLReader.h"

#include <cstring>

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFile>
#include <QTextCodec>
#include <QXmlStreamReader>

#include "CGlobal.h"

namespace {

// How much of a failed document may appear in the log.
constexpr int kXmlReaderLogPrefix = 32;

QString xmlReaderPrefix(const QByteArray* bytes, const QString* text)
{
    QString prefix = bytes ? QString::fromUtf8(bytes->left(kXmlReaderLogPrefix * 4)) : *text;
    prefix = prefix.left(kXmlReaderLogPrefix);
    prefix.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return prefix;
}

// Walks the whole document once with a stream reader, which refuses what the
// DOM parser would quietly accept: a DTD and with it entity declarations and
// external entities. Returns an empty text when the document is acceptable.
QString xmlReaderPreCheck(QXmlStreamReader& reader, qint64* line, qint64* column)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            *line = reader.lineNumber();
            *column = reader.columnNumber();
            return QStringLiteral("document type declarations are not accepted");
        }
        if (token == QXmlStreamReader::EntityReference) {
            *line = reader.lineNumber();
            *column = reader.columnNumber();
            return QStringLiteral("entity references are not accepted");
        }
    }
    if (reader.hasError()) {
        *line = reader.lineNumber();
        *column = reader.columnNumber();
        return reader.errorString();
    }
    return QString();
}

ushort xmlReaderUnit(char c)
{
    return static_cast<unsigned char>(c);
}

ushort xmlReaderUnit(ushort c)
{
    return c;
}

// One linear pass over the raw text that bounds what the parsers would build
// or compare: nodes, nesting, attributes per element, and no declarations.
// Exact for text in UTF-16 and in every encoding that keeps ASCII as single
// bytes; a malformed document may be miscounted, and the parser refuses it.
template <typename Unit>
class XmlReaderShape
{
public:
    XmlReaderShape(const Unit* data, qint64 size)
        : m_Data(data)
        , m_Size(size)
    { }

    // An empty text when the document is within bounds; *at is the offset
    // of the markup that broke a bound.
    QString check(qint64* at)
    {
        qint64 depth = 0;
        qint64 nodes = 0;
        bool text = false;
        qint64 i = 0;
        while (i < m_Size) {
            const ushort c = xmlReaderUnit(m_Data[i]);
            if (c != '<') {
                text = text || !(c == ' ' || c == '\t' || c == '\r' || c == '\n');
                ++i;
                continue;
            }
            *at = i;
            if (text) {
                ++nodes;
                text = false;
            }
            if (startsWith(i, "<!--")) {
                i = skipPast(i + 4, "-->");
                ++nodes;
            } else if (startsWith(i, "<![CDATA[")) {
                i = skipPast(i + 9, "]]>");
                ++nodes;
            } else if (startsWith(i, "<?")) {
                i = skipPast(i + 2, "?>");
                ++nodes;
            } else if (startsWith(i, "<!")) {
                return QStringLiteral("document type declarations are not accepted");
            } else if (startsWith(i, "</")) {
                --depth;
                i = skipPast(i + 2, ">");
            } else {
                qint64 attributes = 0;
                const qint64 end = startTagEnd(i + 1, &attributes);
                if (attributes > CXMLReader::kMaxAttributes)
                    return QStringLiteral("more than %1 attributes on one element").arg(CXMLReader::kMaxAttributes);
                nodes += 1 + attributes;
                if (end >= m_Size)
                    break;
                if (xmlReaderUnit(m_Data[end - 1]) != '/' && ++depth > CXMLReader::kMaxDepth)
                    return QStringLiteral("elements nested deeper than %1 levels").arg(CXMLReader::kMaxDepth);
                i = end + 1;
            }
            if (nodes > CXMLReader::kMaxNodes)
                return QStringLiteral("more than %1 nodes").arg(CXMLReader::kMaxNodes);
        }
        return QString();
    }

private:
    bool startsWith(qint64 at, const char* literal) const
    {
        for (qint64 k = 0; literal[k]; ++k) {
            if (at + k >= m_Size || xmlReaderUnit(m_Data[at + k]) != static_cast<unsigned char>(literal[k]))
                return false;
        }
        return true;
    }

    // The offset after the next occurrence of the literal, or the end.
    qint64 skipPast(qint64 at, const char* literal) const
    {
        for (; at < m_Size; ++at) {
            if (startsWith(at, literal))
                return at + qint64(std::strlen(literal));
        }
        return m_Size;
    }

    // The offset of the '>' that closes a start tag (quoted values may hold
    // one), or the end; every '=' outside quotes starts an attribute value.
    qint64 startTagEnd(qint64 at, qint64* attributes) const
    {
        ushort quote = 0;
        for (; at < m_Size; ++at) {
            const ushort c = xmlReaderUnit(m_Data[at]);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                // Counting stops early: the caller refuses the element anyway.
                if (++*attributes > CXMLReader::kMaxAttributes)
                    return at;
            } else if (c == '>') {
                return at;
            }
        }
        return m_Size;
    }

    const Unit* m_Data;
    qint64 m_Size;
};

// The shape check with the place of a fault as line and column (from 1).
template <typename Unit>
QString xmlReaderCheckShape(const Unit* data, qint64 size, qint64* line, qint64* column)
{
    qint64 at = 0;
    const QString reason = XmlReaderShape<Unit>(data, size).check(&at);
    if (reason.isEmpty())
        return reason;
    qint64 lineStart = 0;
    *line = 1;
    for (qint64 i = 0; i < at; ++i) {
        if (xmlReaderUnit(data[i]) == '\n') {
            ++*line;
            lineStart = i + 1;
        }
    }
    *column = at - lineStart + 1;
    return reason;
}

// A document in UTF-16 or UTF-32 (by its byte order mark, or a zero among
// its first bytes, as "<" and "?" give): its bytes say nothing about markup.
bool xmlReaderIsWide(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return false;
    const uchar first = static_cast<uchar>(bytes.at(0));
    const uchar second = static_cast<uchar>(bytes.at(1));
    return first == 0 || second == 0 || (first == 0xfe && second == 0xff) || (first == 0xff && second == 0xfe);
}

QString xmlReaderDecodeWide(const QByteArray& bytes)
{
    // Without a byte order mark the zero byte tells the byte order.
    QTextCodec* fallback = QTextCodec::codecForMib(bytes.at(0) == 0 ? 1013 : 1014);
    return QTextCodec::codecForUtfText(bytes, fallback)->toUnicode(bytes);
}

} // namespace

CXMLReader::CXMLReader() = default;

CXMLReader::~CXMLReader() = default;

bool CXMLReader::parseChecked(const QByteArray* bytes, const QString* text, const char* failureText)
{
    m_Loaded = false;
    const qint64 size = bytes ? bytes->size() : static_cast<qint64>(text->size()) * 2;
    if (size > kMaxDocumentSize) {
        LOG_CRITICAL << failureText << "document too large:" << size << "bytes";
        return false;
    }
    if (bytes && xmlReaderIsWide(*bytes)) {
        const QString decoded = xmlReaderDecodeWide(*bytes);
        return parseChecked(nullptr, &decoded, failureText);
    }

    qint64 line = 0;
    qint64 column = 0;
    QString reason = bytes ? xmlReaderCheckShape(bytes->constData(), bytes->size(), &line, &column)
                   : xmlReaderCheckShape(text->utf16(), text->size(), &line, &column);
    if (reason.isEmpty()) {
        QXmlStreamReader reader;
        if (bytes)
            reader.addData(*bytes);
        else
            reader.addData(*text);
        reason = xmlReaderPreCheck(reader, &line, &column);
    }
    if (reason.isEmpty()) {
        QString error;
        int errorLine = 0;
        int errorColumn = 0;
        QDomDocument document;
        const bool parsed = bytes ? document.setContent(*bytes, false, &error, &errorLine, &errorColumn)
                                  : document.setContent(*text, false, &error, &errorLine, &errorColumn);
        if (parsed) {
            m_Document = document;
            m_Loaded = true;
            return true;
        }
        reason = error;
        line = errorLine;
        column = errorColumn;
    }
    LOG_CRITICAL << failureText << reason << "at line" << line << "column" << column << "starting with"
                 << xmlReaderPrefix(bytes, text);
    return false;
}

bool CXMLReader::loadInXMLByString(const QString& text)
{
    return parseChecked(nullptr, &text, "Failed to parse the file into a DOM tree:");
}

bool CXMLReader::loadInXMLByByteArray(const QByteArray& bytes)
{
    return parseChecked(&bytes, nullptr, "Failed to parse the file into a DOM tree.");
}

bool CXMLReader::loadInXML()
{
    KX_ASSERT(m_FilePath.length() > 0);
    if (m_FilePath.isEmpty())
        return false;
    m_Document.clear();
    m_Loaded = false;
    QFile file(m_FilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Failed to open file for reading.";
        return false;
    }
    if (file.size() > kMaxDocumentSize) {
        LOG_CRITICAL << "Failed to parse the file into a DOM tree." << "document too large:" << file.size() << "bytes";
        return false;
    }
    const QByteArray bytes = file.read(kMaxDocumentSize + 1);
    file.close();
    return loadInXMLByByteArray(bytes);
}

QString CXMLReader::getValue(const QString& tag, const QString& defaultValue, bool* found)
{
    if (found)
        *found = false;
    if (!m_Loaded)
        loadInXML();
    const QDomNodeList nodes = m_Document.elementsByTagName(tag);
    if (nodes.isEmpty())
        return defaultValue;
    const QDomNode node = nodes.at(0);
    QString value;
    if (node.isElement())
        value = node.toElement().text();
    if (found)
        *found = true;
    return value;
}

QString CXMLReader::getString(const QString& tag, bool* found)
{
    return getValue(tag, QString(), found);
}

uint CXMLReader::getUInt(const QString& tag, uint defaultValue)
{
    return getValue(tag, QString::number(defaultValue)).toUInt(nullptr, 10);
}

int CXMLReader::getInt(const QString& tag, int defaultValue)
{
    return getValue(tag, QString::number(defaultValue)).toInt(nullptr, 10);
}

qint64 CXMLReader::getLongLong(const QString& tag, int defaultValue)
{
    return getValue(tag, QString::number(defaultValue)).toLongLong(nullptr, 10);
}

quint64 CXMLReader::getULongLong(const QString& tag, int defaultValue)
{
    return getValue(tag, QString::number(defaultValue)).toULongLong(nullptr, 10);
}

bool CXMLReader::getAttributes(const QString& tag, QMap<QString, QString>& attributes)
{
    if (!m_Loaded) {
        LOG_CRITICAL << "no data supplied ...";
        return false;
    }
    const QDomNodeList nodes = m_Document.elementsByTagName(tag);
    if (nodes.isEmpty()) {
        LOG_CRITICAL << "tag" << tag << "not found ...";
        return false;
    }
    const QDomNamedNodeMap map = nodes.at(0).attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomNode attribute = map.item(i);
        attributes.insert(attribute.nodeName(), attribute.nodeValue());
    }
    return true;
}

QDomNode CXMLReader::getNode(const QString& tag)
{
    if (!m_Loaded)
        loadInXML();
    const QDomNodeList nodes = m_Document.elementsByTagName(tag);
    return nodes.isEmpty() ? QDomNode() : nodes.at(0);
}

QDomDocument CXMLReader::getDocument(bool* found) const
{
    if (found)
        *found = m_Loaded;
    if (!m_Loaded) {
        LOG_CRITICAL << "no data supplied ...";
        return QDomDocument();
    }
    return m_Document;
}

QString CXMLReader::toString() const
{
    return m_Document.toString(1);
}

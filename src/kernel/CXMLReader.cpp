#include "CXMLReader.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFile>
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

    QString reason;
    qint64 line = 0;
    qint64 column = 0;
    {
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

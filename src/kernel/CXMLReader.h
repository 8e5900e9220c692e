#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QMap>
#include <QString>

class QIODevice;

// One parsed XML document with look-ups by tag name. A tag always means the
// first element of that name in document order, at any depth.
//
// The reader accepts only self-contained documents: a document type
// declaration (and with it every entity declaration and external entity) is
// refused. The DOM costs 20 to 60 times the text, so the size and shape of a
// document are bounded before it is parsed: at most kMaxDocumentSize bytes,
// kMaxNodes nodes, kMaxDepth levels and kMaxAttributes attributes on one
// element (the parsers check repeated attributes pairwise). A parse failure
// logs the position and a short prefix of the text, never the whole
// document, which may hold keys.
class CXMLReader
{
public:
    // Far above the biggest backup of Spaces and servers or any server reply.
    static constexpr qint64 kMaxDocumentSize = 16 * 1024 * 1024;
    static constexpr qint64 kMaxNodes = 1024 * 1024;
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxAttributes = 256;

    CXMLReader();
    virtual ~CXMLReader();

    bool loadInXMLByString(const QString& text);
    // The encoding is taken from the XML declaration.
    bool loadInXMLByByteArray(const QByteArray& bytes);
    // Loads the file named by m_FilePath.
    bool loadInXML();

    // The text of the first element with the tag; the default when there is
    // none. Loads the file first when nothing is loaded.
    QString getValue(const QString& tag, const QString& defaultValue, bool* found = nullptr);
    QString getString(const QString& tag, bool* found = nullptr);
    // A text that does not convert gives 0, not the default.
    uint getUInt(const QString& tag, uint defaultValue);
    int getInt(const QString& tag, int defaultValue);
    qint64 getLongLong(const QString& tag, int defaultValue);
    quint64 getULongLong(const QString& tag, int defaultValue);
    // Every attribute of the first element with the tag; never loads the file.
    bool getAttributes(const QString& tag, QMap<QString, QString>& attributes);
    QDomNode getNode(const QString& tag);
    QDomDocument getDocument(bool* found = nullptr) const;
    QString toString() const;

    bool isLoaded() const { return m_Loaded; }

protected:
    QString m_FilePath;

private:
    // Checks and parses raw bytes or text; on failure logs under the caller's
    // message with the position and a short prefix.
    bool parseChecked(const QByteArray* bytes, const QString* text, const char* failureText);

    QDomDocument m_Document;
    bool m_Loaded = false;
};

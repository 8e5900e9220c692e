/*
 * Reads WebDAV multistatus answers and the numbers in log names. The XML is walked as a stream
 * while the list of open element names is compared with a fixed path, so an element counts only at
 * its exact place; an oversized answer, a document type declaration or too deep nesting ends the
 * parse with false. relativeToBase() then turns the hrefs into paths below the first one.
 * parseListing() keeps entity tag and length with each path, parseListDirContent() the paths
 * alone, and the index functions work on names taken from such paths.
 */
#include "transfer/CDAVListing.h"

#include <QPair>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>

#include "CGlobal.h"

namespace {

QString davDepthError()
{
    return QStringLiteral("elements nested deeper than %1 levels refused").arg(CDAVListing::kMaxDepth);
}

} // namespace

// Collects the text of each element whose whole chain of names equals elementPath. Names are
// compared without their namespace prefix, so D:href and d:href both match "href". error may be
// null.
bool CDAVListing::readTexts(const QByteArray& answer, const QStringList& elementPath, QStringList* texts,
    QString* error)
{
    texts->clear();
    if (answer.size() > kMaxAnswerBytes) {
        if (error)
            *error = QStringLiteral("answer of %1 bytes refused").arg(answer.size());
        return false;
    }
    QXmlStreamReader reader(answer);
    QStringList open;
    QString current;
    bool inside = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Entities are declared in such a declaration, so refusing it keeps a small answer from
        // growing through their expansion.
        case QXmlStreamReader::DTD:
            if (error)
                *error = QStringLiteral("document type declaration refused");
            return false;
        case QXmlStreamReader::StartElement:
            // Checked before the name is added, so open holds at most kMaxDepth names.
            if (open.size() >= kMaxDepth) {
                if (error)
                    *error = davDepthError();
                texts->clear();
                return false;
            }
            open << reader.name().toString();
            if (open == elementPath) {
                inside = true;
                current.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            // Compared before removeLast(), while open still includes the element being closed.
            if (inside && open == elementPath) {
                *texts << current;
                inside = false;
            }
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Text may arrive in several pieces and is therefore appended. Inside a child element
            // open is longer than the path, so the child's text is left out.
            if (inside && open == elementPath)
                current += reader.text();
            break;
        default: break;
        }
    }
    // A malformed or cut-off answer may show only after some texts were collected. They are
    // dropped, so a partial listing is not taken for a whole one.
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        texts->clear();
        return false;
    }
    return true;
}

namespace {

// A listing's href as a path; empty text when it names nothing.
CTransferPath davHrefPath(const QString& href, QString* text)
{
    *text = QString::fromUtf8(QByteArray::fromPercentEncoding(href.trimmed().toUtf8()));
    // A server may answer with whole URLs: only their paths count.
    const QUrl url(*text);
    // Both parts are required: a plain "/dav/Team/" has neither scheme nor host and stays as it
    // is.
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
        *text = url.path(QUrl::FullyDecoded);
    return CTransferPath(*text);
}

// A non-negative decimal of at most 18 digits; -1 otherwise.
qint64 davLength(const QString& text)
{
    const QString trimmed = text.trimmed();
    // 18 digits always fit into a qint64, so the conversion below cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 18)
        return -1;
    // Signs are refused as well, so "+5" gives -1.
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

// The listed entries below the listing's first response (the collection
// itself, their base), as paths relative to it, each with the index of its
// href; false without a base.
bool relativeToBase(const QStringList& hrefs, const QByteArray& answer, QList<QPair<int, CTransferPath>>* relative)
{
    // The first usable href becomes the base and is not listed itself: /S/log/, /S/log/0L/ and
    // /S/log/1L/ give 0L with index 1 and 1L with index 2.
    bool haveBase = false;
    CTransferPath base;
    for (int i = 0; i < hrefs.size(); ++i) {
        QString text;
        const CTransferPath path = davHrefPath(hrefs.at(i), &text);
        // Until there is a base, a text that yields an empty path is skipped, except "/": the root
        // can be the listed collection.
        if (text.isEmpty() || (path.isEmpty() && !haveBase && text != QLatin1String("/"))) {
            LOG_CRITICAL << "empty text" << answer.left(250);
            continue;
        }
        if (!haveBase) {
            base = path;
            haveBase = true;
            continue;
        }
        const CTransferPath below = path.removePrefix(base);
        if (below.isEmpty()) {
            LOG_CRITICAL << "empty path" << answer.left(250);
            continue;
        }
        *relative << qMakePair(i, below);
    }
    return haveBase;
}

} // namespace

bool CDAVListing::parseListing(const QByteArray& answer, QList<CListedEntry>* entries)
{
    entries->clear();
    if (answer.isEmpty()) {
        KX_ASSERT(!answer.isEmpty());
        return false;
    }
    if (answer.size() > kMaxAnswerBytes) {
        LOG_CRITICAL << "error!" << "answer of" << answer.size() << "bytes refused";
        return false;
    }
    struct CResponse
    {
        QString href;
        QString entityTag;
        QString length;
    };
    QList<CResponse> responses;
    QXmlStreamReader reader(answer);
    QStringList open;
    // The string that receives text at the moment, inside the last response. It is reset at each
    // start and end tag, before responses can grow and move what it points to.
    QString* field = nullptr;
    const QStringList response = {QStringLiteral("multistatus"), QStringLiteral("response")};
    const QStringList href = response + QStringList {QStringLiteral("href")};
    const QStringList prop = response + QStringList {QStringLiteral("propstat"), QStringLiteral("prop")};
    const QStringList entityTag = prop + QStringList {QStringLiteral("getetag")};
    const QStringList length = prop + QStringList {QStringLiteral("getcontentlength")};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD: LOG_CRITICAL << "error!" << "document type declaration refused"; return false;
        case QXmlStreamReader::StartElement:
            if (open.size() >= kMaxDepth) {
                LOG_CRITICAL << "error!" << davDepthError();
                return false;
            }
            open << reader.name().toString();
            field = nullptr;
            if (open == response) {
                responses << CResponse();
            } else if (!responses.isEmpty()) {
                if (open == href)
                    field = &responses.last().href;
                else if (open == entityTag)
                    field = &responses.last().entityTag;
                else if (open == length)
                    field = &responses.last().length;
                // If a response names a property twice, for example in two propstat blocks, the
                // later value replaces the earlier one instead of being joined to it.
                if (field)
                    field->clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            field = nullptr;
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (field)
                *field += reader.text();
            break;
        default: break;
        }
    }
    if (reader.hasError()) {
        LOG_CRITICAL << "error!" << reader.errorString();
        return false;
    }
    QStringList hrefs;
    // Each response adds one href, even an empty one, so an index into hrefs is also an index into
    // responses.
    for (const CResponse& item : qAsConst(responses))
        hrefs << item.href;
    QList<QPair<int, CTransferPath>> relative;
    const bool haveBase = relativeToBase(hrefs, answer, &relative);
    for (const auto& below : qAsConst(relative)) {
        // Skipped hrefs make positions in relative differ from those in responses, hence the index
        // stored with each path.
        const CResponse& item = responses.at(below.first);
        CListedEntry entry;
        entry.path = below.second;
        entry.entityTag = item.entityTag.trimmed();
        // An entry without a usable length gets -1, which keeps it apart from an empty file with
        // 0.
        entry.length = davLength(item.length);
        *entries << entry;
    }
    // A listing of the base alone is a success with no entries; false means no usable href was
    // found.
    return haveBase;
}

// Compares weakly: the W/ mark is dropped on both sides, so W/"a" equals "a". Two empty tags do
// not match, because a missing tag says nothing about the content.
bool CDAVListing::sameEntityTag(const QString& a, const QString& b)
{
    const QString first = a.startsWith(QLatin1String("W/")) ? a.mid(2) : a;
    const QString second = b.startsWith(QLatin1String("W/")) ? b.mid(2) : b;
    return !first.isEmpty() && first == second;
}

bool CDAVListing::parseListDirContent(const QByteArray& answer, QList<CTransferPath>* entries)
{
    entries->clear();
    if (answer.isEmpty()) {
        KX_ASSERT(!answer.isEmpty());
        return false;
    }
    QStringList hrefs;
    QString error;
    if (!readTexts(answer,
            {QStringLiteral("multistatus"), QStringLiteral("response"), QStringLiteral("href")}, &hrefs, &error)) {
        LOG_CRITICAL << "error!" << error;
        return false;
    }
    QList<QPair<int, CTransferPath>> relative;
    const bool haveBase = relativeToBase(hrefs, answer, &relative);
    for (const auto& below : qAsConst(relative))
        *entries << below.second;
    return haveBase;
}

// Takes the first length in the answer and ignores later ones. *length is written only on success,
// so the caller's value survives a failure.
bool CDAVListing::parseContentLength(const QByteArray& answer, qint64* length)
{
    QStringList texts;
    if (answer.isEmpty()
        || !readTexts(answer,
            {QStringLiteral("multistatus"), QStringLiteral("response"), QStringLiteral("propstat"),
                QStringLiteral("prop"), QStringLiteral("getcontentlength")},
            &texts)
        || texts.isEmpty())
        return false;
    const QString text = texts.first().trimmed();
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return false;
    *length = value;
    return true;
}

uint CDAVListing::parseLogIndex(const QString& name, bool* ok)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)[LM]$"));
    *ok = false;
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return 0;
    const QString digits = match.captured(1);
    // Unicode digits of other scripts are no index.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    // toUInt() also reports overflow through ok: 4294967295L is still an index, 4294967296L is
    // not.
    return digits.toUInt(ok, 10);
}

// Names that are no index are left out without a message. Order and duplicates are kept, so the
// result must be sorted before it goes to firstFreeIndex().
QList<uint> CDAVListing::getLogIndices(const QList<CTransferPath>& paths)
{
    QList<uint> indices;
    for (const CTransferPath& path : paths) {
        bool ok = false;
        const uint index = parseLogIndex(path.last(), &ok);
        if (ok)
            indices << index;
    }
    return indices;
}

bool CDAVListing::getPageAndMessage(const CTransferPath& path, uint* page, uint* message)
{
    *page = 0;
    *message = 0;
    const QStringList& segments = path.segments();
    if (segments.size() < 2) {
        KX_ASSERT(segments.size() >= 2);
        return false;
    }
    const QString& pageName = segments.at(segments.size() - 2);
    const QString& messageName = segments.last();
    bool pageOk = false;
    bool messageOk = false;
    const uint p = parseLogIndex(pageName, &pageOk);
    const uint m = parseLogIndex(messageName, &messageOk);
    // parseLogIndex() accepts either letter, so their order is checked here: 2L/5M gives page 2
    // and message 5, while 5M/2L is refused.
    if (!pageOk || !messageOk || !pageName.endsWith(QLatin1Char('L')) || !messageName.endsWith(QLatin1Char('M'))) {
        KX_ASSERT(pageOk && messageOk);
        return false;
    }
    *page = p;
    *message = m;
    return true;
}

// Finds the smallest number from start upwards that is not in the list, which must be ascending.
// With {3, 4, 4, 6} and start 3 the candidate goes to 4 and 5, the second 4 is passed over, and 6
// ends the loop with 5. In 64 bits the candidate can pass the largest uint without wrapping to 0.
quint64 CDAVListing::firstFreeIndex(const QList<uint>& sortedIndices, quint64 start)
{
    auto it = std::lower_bound(sortedIndices.begin(), sortedIndices.end(), start,
        [](uint element, quint64 value) { return quint64(element) < value; });
    quint64 candidate = start;
    while (it != sortedIndices.end() && quint64(*it) <= candidate) {
        if (quint64(*it) == candidate)
            ++candidate;
        ++it;
    }
    return candidate;
}

/*
 * Splits, trims and joins short texts and decodes Base64 through a codec object. The splitting
 * functions return copies, while the functions that take a non-const QString change the caller's
 * text in place.
 */
#include "CUtil.h"

#include <cstdlib>

#include "CGlobal.h"
#include "CSBase64.h"

// Without the separator the whole text counts as the left part, and rightOfFirst gives an empty
// one. For "a/b/c" and "/" the two give "a" and "b/c".
QString CUtil::leftOfFirst(const QString& text, const QString& separator, Qt::CaseSensitivity cs)
{
    const int pos = text.indexOf(separator, 0, cs);
    return pos < 0 ? text : text.left(pos);
}

QString CUtil::rightOfFirst(const QString& text, const QString& separator, Qt::CaseSensitivity cs)
{
    const int pos = text.indexOf(separator, 0, cs);
    return pos < 0 ? QString() : text.mid(pos + separator.size());
}

// The fallback is the reverse of leftOfFirst: without the separator this is empty and rightOfLast
// returns the whole text. "a/b/c" gives "a/b" and "c".
QString CUtil::leftOfLast(const QString& text, const QString& separator, Qt::CaseSensitivity cs)
{
    const int pos = text.lastIndexOf(separator, -1, cs);
    return pos < 0 ? QString() : text.left(pos);
}

QString CUtil::rightOfLast(const QString& text, const QString& separator, Qt::CaseSensitivity cs)
{
    const int pos = text.lastIndexOf(separator, -1, cs);
    return pos < 0 ? text : text.mid(pos + separator.size());
}

QString CUtil::chopSuffix(const QString& text, const QString& suffix, Qt::CaseSensitivity cs)
{
    if (!text.endsWith(suffix, cs))
        return text;
    return text.left(text.size() - suffix.size());
}

void CUtil::cutAfterRootTag(QString& text)
{
    static const QString closingTag = QStringLiteral("</quillmere>");
    const int pos = text.indexOf(closingTag);
    if (pos >= 0)
        text.truncate(pos + closingTag.size());
}

QString CUtil::joinIds(const QList<int>& ids)
{
    if (ids.isEmpty())
        return QStringLiteral("0");
    QString text;
    text.reserve(ids.size() * 6);
    for (int id : ids)
        text += QStringLiteral("%1,").arg(id);
    // Each id was added with a comma behind it, so the last one must go; the early return for an
    // empty list ensures there is one.
    text.chop(1);
    return text;
}

QByteArray CUtil::fromBase64(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    const QByteArray utf8 = text.toUtf8();
    CSBase64 codec;
    size_t length = 0;
    unsigned char* buffer = codec.decode(utf8.constData(), &length);
    if (!buffer) {
        LOG_CRITICAL << "ERROR" << codec.errorCode() << ":" << codec.errorText();
        return QByteArray();
    }
    // QByteArray copies the bytes, so the codec's buffer can be freed right after; the explicit
    // length keeps zero bytes in the data.
    const QByteArray result(reinterpret_cast<const char*>(buffer), static_cast<int>(length));
    free(buffer);
    return result;
}

void CUtil::chopTrailingSlashes(QString& text)
{
    // Stops at one character so that the root path "/" survives: "///" becomes "/", "a//" becomes
    // "a".
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
}

void CUtil::ensureTrailingSlash(QString& text)
{
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
}

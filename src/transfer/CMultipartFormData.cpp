/*
 * Builds the body of a multipart form in memory: parts are stored in the order they are added, and
 * the bytes are joined with the delimiter lines on demand. Adding a part first compares it with
 * the boundary and may replace the boundary, so the Content-Type header and the body agree only
 * when both are read after the last part was added.
 */
#include "CMultipartFormData.h"

#include "CGlobal.h"
#include "cryptography/CHash.h"

CMultipartFormData::CMultipartFormData()
    : m_Boundary(makeBoundary())
{
}

QByteArray CMultipartFormData::makeBoundary()
{
    // 27 dashes and 16 random hexadecimal digits.
    return QByteArray(27, '-') + QByteArray::number(randomUInt32(), 16).rightJustified(8, '0') +
        QByteArray::number(randomUInt32(), 16).rightJustified(8, '0');
}

void CMultipartFormData::keepBoundaryOutOf(const QByteArray& bytes)
{
    if (!bytes.contains(m_Boundary))
        return;
    for (;;) {
        m_Boundary = makeBoundary();
        bool clash = bytes.contains(m_Boundary);
        // The new boundary serves the whole form, so the stored parts are searched too; the part
        // being added is not in the list yet and is covered by bytes.
        for (const Part& part : qAsConst(m_Parts))
            clash = clash || part.head.contains(m_Boundary) || part.content.contains(m_Boundary);
        if (!clash)
            return;
    }
}

void CMultipartFormData::addText(const QString& name, const QString& value)
{
    KX_ASSERT(m_Parts.isEmpty() || !m_Parts.last().isFile);
    Part part;
    part.head = QStringLiteral("Content-Disposition: form-data; name=\"%1\"\r\n\r\n").arg(name).toUtf8();
    part.content = value.toUtf8();
    // A boundary holds no line feed, so joining head and content with one cannot create a match
    // across the two.
    keepBoundaryOutOf(part.head + '\n' + part.content);
    m_Parts.append(part);
}

void CMultipartFormData::addFile(
    const QString& name, const QString& fileName, const QString& contentType, const QByteArray& bytes)
{
    KX_ASSERT(m_Parts.isEmpty() || !m_Parts.last().isFile);
    Part part;
    part.head = QStringLiteral("Content-Disposition: form-data; name=\"%1\"; filename=\"%2\"\r\nContent-Type: %3\r\n\r\n")
                    .arg(name, fileName, contentType)
                    .toUtf8();
    part.content = bytes;
    part.isFile = true;
    keepBoundaryOutOf(part.head + '\n' + part.content);
    m_Parts.append(part);
}

QByteArray CMultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_Boundary;
}

QByteArray CMultipartFormData::toByteArray() const
{
    QByteArray bytes;
    const QByteArray delimiter = "--" + m_Boundary;
    for (const Part& part : m_Parts) {
        bytes += delimiter + "\r\n" + part.head + part.content;
        // A file part writes the closing delimiter itself, so the step after the loop adds one
        // only to an empty form or one ending in text.
        bytes += part.isFile ? QByteArray("\r\n") + delimiter + "--" : QByteArray("\r\n");
    }
    if (m_Closed && (m_Parts.isEmpty() || !m_Parts.last().isFile))
        bytes += delimiter + "--";
    return bytes;
}

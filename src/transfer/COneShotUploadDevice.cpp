/*
 * Serves a byte array from front to back through a read position that only moves forward, in a
 * device opened for reading on construction.
 */
#include "transfer/COneShotUploadDevice.h"

#include <cstring>

COneShotUploadDevice::COneShotUploadDevice(QByteArray content, QObject* parent)
    : QIODevice(parent)
    , m_Content(std::move(content))
{
    open(QIODevice::ReadOnly);
}

qint64 COneShotUploadDevice::bytesAvailable() const
{
    return m_Content.size() - m_Read + QIODevice::bytesAvailable();
}

bool COneShotUploadDevice::atEnd() const
{
    return m_Read >= m_Content.size() && QIODevice::bytesAvailable() == 0;
}

qint64 COneShotUploadDevice::readData(char* data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, qint64(m_Content.size()) - m_Read);
    // An exhausted body answers -1, the end of data; a zero-size read before that gives 0.
    if (count <= 0)
        return m_Read >= m_Content.size() ? -1 : 0;
    std::memcpy(data, m_Content.constData() + m_Read, size_t(count));
    m_Read += count;
    return count;
}

#include "cryptography/CAESVerify.h"

#include <QFile>
#include <QtEndian>

#include "CGlobal.h"

CAESVerify::CAESVerify() = default;

CAESVerify::~CAESVerify() = default;

qint64 CAESVerify::write(const char* buffer, qint64 length, int& error)
{
    return length;
}

bool CAESVerify::verifyBlob(const QByteArray& key, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "VERIFY CANNOT OPEN" << file.errorString() << path;
        return false;
    }
    char word[4];
    if (file.read(word, 4) != 4) {
        LOG_WARNING << "VERIFY FAILED TO READ VERSION" << file.errorString() << file.fileName();
        return false;
    }
    const quint32 header = qFromLittleEndian<quint32>(word);
    const quint32 version = (header - HeaderBase) / HeaderStep;
    if (version >= 4096) {
        LOG_WARNING << "VERIFY BAD VERSION" << version << header << path;
        return false;
    }
    if (version >= 2) {
        if (file.read(word, 4) != 4) {
            LOG_WARNING << "VERIFY FAILED TO READ CHECK" << file.errorString() << file.fileName();
            return false;
        }
        const quint32 check = qFromLittleEndian<quint32>(word);
        if ((check ^ CheckMask) != header) {
            LOG_WARNING << "BAD CHECK BYTES" << header << check << file.fileName();
            return false;
        }
    }
    const bool ok = decrypt(key, &file, nullptr);
    file.close();
    if (!ok) {
        LOG_CRITICAL << "VERIFY ENCRYPTION FAILED" << path;
        return false;
    }
    return true;
}

/*
 * Connects the CSAES blob engine to Qt devices. The public calls note the devices and start the
 * engine, whose data passes through read() and write() here and on to the virtual readDevice() and
 * writeDevice(). The device pointers are only borrowed and stay set until the next start, so the
 * devices must outlive the run.
 */
#include "cryptography/CAESCrypter.h"

#include <QIODevice>

CAESCrypter::CAESCrypter() = default;

CAESCrypter::~CAESCrypter() = default;

bool CAESCrypter::encrypt(const QByteArray& key, QIODevice* input, QIODevice* output)
{
    m_Input = input;
    m_Output = output;
    return encode(m_EncodingVersion, reinterpret_cast<const unsigned char*>(key.constData()), key.size());
}

bool CAESCrypter::decrypt(const QByteArray& key, QIODevice* input, QIODevice* output)
{
    m_Input = input;
    m_Output = output;
    return decode(reinterpret_cast<const unsigned char*>(key.constData()), key.size());
}

void CAESCrypter::beginDecrypt(const QByteArray& key, QIODevice* output)
{
    // The input is pushed in pieces; without a device a read() would fail with DeviceError.
    m_Input = nullptr;
    m_Output = output;
    decodeBegin(reinterpret_cast<const unsigned char*>(key.constData()), key.size());
}

QString CAESCrypter::errorString() const
{
    // m_DeviceError keeps its text from an earlier failure, so it counts only while the code is
    // DeviceError.
    return errorCode() == DeviceError ? m_DeviceError : errorMessage();
}

qint64 CAESCrypter::read(char* buffer, qint64 maxLength, int& error)
{
    const qint64 n = readDevice(m_Input, buffer, maxLength);
    if (n < 0) {
        m_DeviceError = QStringLiteral("Read error: %1").arg(m_Input ? m_Input->errorString() : QString());
        error = DeviceError;
        return -1;
    }
    return n;
}

qint64 CAESCrypter::write(const char* buffer, qint64 length, int& error)
{
    if (!writeDevice(m_Output, buffer, length)) {
        m_DeviceError = QStringLiteral("Write error: %1").arg(m_Output ? m_Output->errorString() : QString());
        error = DeviceError;
        return -1;
    }
    return length;
}

// Reads until the length is reached or the device has no more data, so that
// a short count means the end of the input.
qint64 CAESCrypter::readDevice(QIODevice* device, char* buffer, qint64 length)
{
    if (!device)
        return -1;
    qint64 done = 0;
    while (done < length) {
        const qint64 n = device->read(buffer + done, length - done);
        if (n < 0)
            return -1;
        if (n == 0) {
            // For a file, 0 bytes is the end. A sequential device may just have nothing yet and
            // gets up to 30 seconds per wait.
            if (!device->isSequential() || !device->waitForReadyRead(30000))
                break;
            continue;
        }
        done += n;
    }
    return done;
}

bool CAESCrypter::writeDevice(QIODevice* device, const char* buffer, qint64 length)
{
    if (!device)
        return false;
    qint64 done = 0;
    while (done < length) {
        const qint64 n = device->write(buffer + done, length - done);
        // 0 counts as a failure too, else a device that takes nothing would keep this loop running
        // forever.
        if (n <= 0)
            return false;
        // A device may take only part: after 60 of 100 bytes the next turn offers the last 40.
        done += n;
    }
    return true;
}

#pragma once

#include <QByteArray>
#include <QString>

#include "cryptography/CSAES.h"

class QIODevice;

// The AES blob format between two open I/O devices, in large pieces. The
// devices stay owned and open by the caller.
class CAESCrypter : public CSAES
{
public:
    CAESCrypter();
    ~CAESCrypter() override;

    // Writes one blob (of the encoding version, 1 unless changed) of all that
    // the input still holds.
    bool encrypt(const QByteArray& key, QIODevice* input, QIODevice* output);
    // Reads one blob from the input's position and writes the plain data.
    bool decrypt(const QByteArray& key, QIODevice* input, QIODevice* output);
    // decrypt() with the blob pushed in as it arrives: begin, a piece at a
    // time, end (which checks the blob's end). The plain data is written to
    // output as the pieces come in.
    void beginDecrypt(const QByteArray& key, QIODevice* output);
    bool decryptPiece(const char* data, qint64 length) { return decodePush(data, length); }
    bool endDecrypt() { return decodeEnd(); }

    // The device's error text after an I/O failure, else the format's message.
    QString errorString() const;

    void setEncodingVersion(int version) { m_EncodingVersion = version; }

    qint64 read(char* buffer, qint64 maxLength, int& error) override;
    qint64 write(const char* buffer, qint64 length, int& error) override;

protected:
    virtual qint64 readDevice(QIODevice* device, char* buffer, qint64 length);
    virtual bool writeDevice(QIODevice* device, const char* buffer, qint64 length);

    // The engine's code for a failed read or write of a device.
    static constexpr int DeviceError = 1;

private:
    int m_EncodingVersion = 1;
    QIODevice* m_Input = nullptr;
    QIODevice* m_Output = nullptr;
    QString m_DeviceError;
};

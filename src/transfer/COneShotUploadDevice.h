#pragma once

#include <QByteArray>
#include <QIODevice>

// A request body the network library can send once and never rewind. The
// library sends a request again on its own when a kept-alive connection drops
// before the answer, whatever the verb; for an append the first copy may
// already stand on the server, so such a body makes the library report the
// drop instead (ContentReSendError), and the caller finds out what landed.
// Used with the request attribute that forbids buffering the upload.
class COneShotUploadDevice : public QIODevice
{
    Q_OBJECT

public:
    explicit COneShotUploadDevice(QByteArray content, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_Content;
    qint64 m_Read = 0;
};

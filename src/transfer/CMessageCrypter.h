#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <QSharedPointer>
#include <optional>

#include "CPath.h"

class CFile;
class CSpace;
class QIODevice;

// The format of the messages that carry events between the devices of a
// Space: a 4-byte header word that encodes the format version, then the
// batch of event records encrypted with the Space key. The writer produces
// the files that are uploaded; the reader turns a downloaded message into rows
// of the incoming queue together with the next log position, in one
// transaction.
class CMessageCrypter
{
public:
    enum EMessageResult {
        eMessageOk = 0,
        eMessageInvalid = 1, // unusable: discarded
        eMessageReadError = 2, // try again later
        eMessageUpgradeRequired = 3, // valid, but of a newer format
        eMessageDecryptionFailed = 4 // not for this key: discarded
    };

    // The header word of a version; the writer always writes version 1.
    static constexpr quint32 kHeaderBase = 0x0BCC8DADu;
    static constexpr quint32 kHeaderStep = 954991u;
    static constexpr quint32 kCheckMask = 0x8D6A2B5Fu;
    static constexpr quint32 kFirstInvalidVersion = 4096;
    // The largest encrypted message the reader accepts: a message is a batch
    // of event records, far below this; anything larger is refused before a
    // byte is allocated for it.
    static constexpr qint64 kMaxMessageSize = 256ll * 1024 * 1024;

    using ContinueTest = std::function<bool()>;

    explicit CMessageCrypter(CFile& file);
    virtual ~CMessageCrypter() = default;

    // Writes a message file through a temporary file that replaces the
    // destination only once it is complete and on disk.
    bool encryptAndWriteMessageFile(const QByteArray& key, const QByteArray& plain, const CPath& path);
    static EMessageResult decryptAndReadMessage(
        const QByteArray& key, QIODevice* file, QByteArray& plain, const QString& messageID);
    // Removes the file when it is invalid or not for this key.
    EMessageResult decryptAndReadMessageFile(const QByteArray& key, const CPath& path, QByteArray& plain);

    // Reads one downloaded message into the incoming queue. For a message
    // that is invalid or not for the Space key, true means that it was
    // skipped: the next position was stored so that the log goes on after
    // it. False: nothing of the message and no position were stored.
    static bool decryptAndProcessMessage(QIODevice* device, const QByteArray& messageID, const QString& logPos,
        const QSharedPointer<CSpace>& space, bool addHistory, int inType, const std::optional<QString>& nextLogPos,
        const ContinueTest& shouldContinue);
    static bool processPlainMessageData(const QSharedPointer<CSpace>& space, bool discardedValue,
        const QByteArray& messageID, const QString& logPos, bool addHistory, int inType, quint32 spaceID,
        const std::optional<QString>& nextLogPos, const ContinueTest& shouldContinue, EMessageResult result,
        const QByteArray& plain);

    // Moves the messages of the old incoming-transfer table into the incoming
    // queue. Returns success and the Spaces whose messages could not be read.
    static QPair<bool, QSet<quint32>> convertFromOldTransferIn();

    static quint32 headerWord(quint32 version) { return kHeaderBase + version * kHeaderStep; }

private:
    static bool storeEvents(const QSharedPointer<CSpace>& space, const QByteArray& messageID, const QString& logPos,
        bool addHistory, int inType, quint32 spaceID, const std::optional<QString>& nextLogPos,
        const ContinueTest& shouldContinue, const QByteArray& plain);
    static bool storeSkippedPosition(quint32 spaceID, int inType, const std::optional<QString>& nextLogPos,
        bool discardedValue);

    CFile& m_File;
};

/*
 * Joins a global ID and a payload into one message body and splits such a body again; a refusal is
 * logged, and a refused split leaves the fields as they were.
 */
#include "transfer/CDavLogMessage.h"

#include "CGlobal.h"

QByteArray CDavLogMessage::serialize(const QByteArray& globalID, const QByteArray& payload)
{
    if (payload.isEmpty()) {
        LOG_CRITICAL << "data is empty" << globalID;
        return QByteArray();
    }
    if (globalID.size() < kMinGlobalIdLength) {
        LOG_CRITICAL << "globalID.size() < 30" << globalID;
        return QByteArray();
    }
    QByteArray body;
    // 8 is the seven bytes of "1.0,XX," and the ';', so the appends below need no second
    // allocation.
    body.reserve(8 + globalID.size() + payload.size());
    body += "1.0,XX,";
    body += globalID;
    body += ';';
    body += payload;
    return body;
}

bool CDavLogMessage::fill(const QByteArray& body, qint64 number)
{
    if (body.isEmpty()) {
        LOG_CRITICAL << "corrupted log: empty message" << number;
        return false;
    }
    // Only the first ';' divides, so the payload may hold more of them: "1.0,XX,ID;a;b" has the
    // header "1.0,XX,ID" and the payload "a;b".
    const int separator = body.indexOf(';');
    // A header and at least one payload byte.
    if (separator <= 0 || separator >= body.size() - 1) {
        LOG_CRITICAL << "corrupted log: invalid message" << separator << body.size() << number;
        return false;
    }
    const QList<QByteArray> parts = body.left(separator).split(',');
    if (parts.size() != 3) {
        QByteArray joined = "(";
        for (int i = 0; i < parts.size(); ++i)
            joined += (i ? ", " : "") + parts.at(i);
        joined += ')';
        LOG_CRITICAL << "corrupted log: invalid header" << joined << number;
        return false;
    }
    m_Version = parts.at(0);
    m_Tag = parts.at(1);
    m_GlobalID = parts.at(2);
    m_Payload = body.mid(separator + 1);
    return true;
}

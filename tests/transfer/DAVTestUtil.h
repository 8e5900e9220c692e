#pragma once

#include <QDebug>
#include <QDir>
#include <string>
#include <QUrl>

#include "QmTestUtil.h"
#include "transfer/CDAV2.h"
#include "transfer/CWebDAV2.h"

// A WebDAV protocol object that keeps every message its log read hands on,
// and the pauses its sleep stages asked for (none is waited).
class QmDavProtocol : public CDAV2
{
public:
    struct Record
    {
        QString position;
        QString next;
        QByteArray id;
        QByteArray payload;
    };

    QmDavProtocol()
    {
        webDav()->setPauseHook([this](int ms) {
            pauses << ms;
            return 0;
        });
        QObject::connect(this, &ATransferProtocol::doRequestFinished, this,
            [this](const ATransfer& result) { results << result; });
    }

    int deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) override
    {
        const int code = CDAV2::deserializeNextMessage(logPos, messageID, nextLogPos, message);
        if (code == 0)
            records << Record {logPos, nextLogPos, messageID, message};
        return code;
    }

    // Starts a job and waits for its one end; false when it did not end.
    template <typename Call> bool run(Call call)
    {
        const int before = results.size();
        records.clear();
        call(*this);
        return qmWaitFor([&] { return results.size() > before && isRequestFinished(); });
    }
    ATransfer last() const { return results.isEmpty() ? ATransfer() : results.last(); }
    QStringList positions() const
    {
        QStringList list;
        for (const Record& record : records)
            list << record.position;
        return list;
    }

    QList<ATransfer> results;
    QList<Record> records;
    QList<int> pauses;
};

// A result as the log shows it, for failure messages.
inline std::string qmDavDescribe(const ATransfer& result)
{
    QString text;
    QDebug(&text) << result;
    return text.toStdString();
}

// A WebDAV URL (type dav) of a server's http URL, with an account.
inline CTransferUrl qmDavUrl(const QString& httpUrl, const QString& user = QString(), const QString& password = QString())
{
    QUrl url(httpUrl);
    url.setScheme(QStringLiteral("dav"));
    if (!user.isEmpty()) {
        url.setUserName(user);
        url.setPassword(password);
    }
    return CTransferUrl(url);
}

// A message file's name: a global ID of 32 characters.
inline QString qmDavGlobalId(int writer, int number)
{
    return QStringLiteral("D%1N%2").arg(writer).arg(number, 8, 10, QLatin1Char('0')).leftJustified(32, QLatin1Char('z'));
}

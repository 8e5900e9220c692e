/*
 * Builds the inner XML of a statistics reply: the host values that are set, then an entry for each
 * valid Space number asked for.
 */
#include "QmHostStatistics.h"

#include <QList>

namespace {
QByteArray escaped(const QByteArray& text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

QByteArray element(const char* tag, const QByteArray& value)
{
    return QByteArray("<") + tag + '>' + escaped(value) + "</" + tag + '>';
}
} // namespace

QByteArray QmHostStatistics::replyInner(const QByteArray& spaceList) const
{
    // A long list is cut, as a server bounds what it answers.
    constexpr int kMaxSpaces = 1000;
    QByteArray host;
    if (!version.isEmpty())
        host += element("sver", version.toUtf8());
    if (!snapshotThreshold.isEmpty())
        host += element("sshot", snapshotThreshold);
    QByteArray spaces;
    // The cut counts all pieces, before the check for numbers. "7, x,-3,41" yields entries for 7
    // and 41, written from the parsed numbers and not from the asked text.
    for (const QByteArray& number : spaceList.split(',').mid(0, kMaxSpaces)) {
        bool isNumber = false;
        const qint64 sid = number.trimmed().toLongLong(&isNumber);
        if (isNumber && sid > 0)
            spaces += "<space>" + element("sid", QByteArray::number(sid)) + "</space>";
    }
    return "<host>" + host + "</host><spacelist>" + spaces + "</spacelist>";
}

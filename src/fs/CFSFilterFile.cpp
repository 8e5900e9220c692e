/*
 * Turns each pattern line of a UTF-8 file into a case-insensitive expression and gathers the
 * distinct ones.
 */
#include "CFSFilterFile.h"

#include <QFile>
#include <QTextStream>

#include "CFSFilter.h"
#include "CGlobal.h"
#include "CStringHelper.h"

bool CFSFilterFile::load(QList<QRegularExpression>& expressions, const CPath& path)
{
    QFile file(path.toString());
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Only now, so a file that is missing or cannot be opened leaves the caller's list as it was.
    expressions.clear();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpression expression(
            CStringHelper::wildcardToRegExp(line), QRegularExpression::CaseInsensitiveOption);
        if (!expression.isValid()) {
            LOG_WARNING << "CFSFilterFile::load" << CFSFilter::invalidExpressionMessage(expression);
            // CFSFilter::addFilter stops at the first invalid expression, so a bad line is dropped
            // here and the rest still count.
            continue;
        }
        if (!expressions.contains(expression))
            expressions.append(expression);
    }
    return !expressions.isEmpty();
}

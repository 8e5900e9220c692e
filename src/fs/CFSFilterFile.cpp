#include "CFSFilterFile.h"

#include <QFile>
#include <QTextStream>

#include "CFSFilter.h"
#include "CGlobal.h"

namespace {

// A wildcard as an anchored expression whose plain characters are quoted:
// "*" any run, "?" one character, "[" "]" a character class.
QString fsFilterFileWildcardToRegExp(QString pattern)
{
    pattern.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    pattern.replace(QLatin1String("?"), QLatin1String("\\E.\\Q"));
    pattern.replace(QLatin1String("*"), QLatin1String("\\E.*\\Q"));
    pattern.replace(QLatin1String("["), QLatin1String("\\E[\\Q"));
    pattern.replace(QLatin1String("]"), QLatin1String("\\E]\\Q"));
    return QLatin1String("^\\Q") + pattern + QLatin1String("\\E$");
}

} // namespace

bool CFSFilterFile::load(QList<QRegularExpression>& expressions, const CPath& path)
{
    QFile file(path.toString());
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    expressions.clear();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpression expression(fsFilterFileWildcardToRegExp(line),
                                            QRegularExpression::CaseInsensitiveOption);
        if (!expression.isValid()) {
            LOG_WARNING << "CFSFilterFile::load" << CFSFilter::invalidExpressionMessage(expression);
            continue;
        }
        if (!expressions.contains(expression))
            expressions.append(expression);
    }
    return !expressions.isEmpty();
}

#include "CFSFilter.h"

#include "CFSFilterFile.h"
#include "CGlobal.h"
#include "CSingleton.h"

QM_DEFINE_SINGLETON(CFSFilter, fsFilter)

namespace {

const char* const kFSFilterDefaults[] = {
    R"(^.*/(?:\.quillmere|~|\.Trash|\.Trashes|\.TemporaryItems|\.AppleDB|\.AppleDesktop|\.AppleDouble|\.fseventsd|\.Spotlight-V100|\.dropbox\.cache)(?:/.*)?$)",
    R"(^/\.tmp\$(?:/.*)?$)",
    R"(^.*/(?:desktop\.ini|thumbs\.db|ehthumbs\.db|\.DS_Store|\.directory|Icon)"
    "\r"
    R"(|\.dropbox)$)",
    R"(^.*/\.~lock\..+\..+#$)",
    R"(^.*/~\$.*\..{3,4}$)",
    R"(^.*/ppt.*\.tmp$)",
    R"(^.*/Word Work File .*\.tmp$)",
    R"(^.*/~\$\$.*\.~vsd$)",
    R"(^.*/~.*\.idlk$)",
    R"(^.*(?:\.lnk|\.lock|\.quillmere)$)",
    R"(^.*/\._.*$)",
    R"(((^(.*)/(\S{1,6})((~[0-9]){1})(((\.{1})(\S{0,3})){0,1})/(.*)$)|(^(.*)/\S{1,6})((~[0-9]){1})(((\.{1})(\S{0,3})){0,1})$))",
    // The named temporary file of a file copy, left behind only by a crash.
    R"(^.*/[^/]*\.~qmcopy-[0-9A-Za-z]{6}$)",
};

} // namespace

CFSFilter::CFSFilter()
{
    addDefaultFilters();
}

CFSFilter::~CFSFilter() = default;

void CFSFilter::addDefaultFilters()
{
    for (const char* pattern : kFSFilterDefaults)
        addFilter(QString::fromUtf8(pattern));
}

bool CFSFilter::addFilter(const QString& pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        LOG_WARNING << "CFSFilter::addFilter" << invalidExpressionMessage(expression);
        KX_ASSERT(false);
        return false;
    }
    QWriteLocker locker(&m_Lock);
    if (!m_Expressions.contains(expression)) {
        m_Expressions.append(expression);
        rebuildCombinedLocked();
    }
    return true;
}

bool CFSFilter::addFilter(const QList<QRegularExpression>& expressions)
{
    QWriteLocker locker(&m_Lock);
    for (const QRegularExpression& expression : expressions) {
        if (!expression.isValid()) {
            LOG_WARNING << "CFSFilter::addFilter" << invalidExpressionMessage(expression);
            KX_ASSERT(false);
            return false;
        }
        if (!m_Expressions.contains(expression)) {
            m_Expressions.append(expression);
            rebuildCombinedLocked();
        }
    }
    return true;
}

void CFSFilter::rebuildCombinedLocked()
{
    static const QRegularExpression s_BackReference(QStringLiteral(R"(\\[1-9g]|\(\?P=|\\k)"));
    QStringList parts;
    m_Separate.clear();
    for (const QRegularExpression& expression : qAsConst(m_Expressions)) {
        const auto options = expression.patternOptions();
        const bool joinable = !expression.pattern().contains(s_BackReference)
            && (options == QRegularExpression::CaseInsensitiveOption || options == QRegularExpression::NoPatternOption);
        if (!joinable) {
            m_Separate.append(expression);
            continue;
        }
        const QString prefix = options == QRegularExpression::CaseInsensitiveOption ? QStringLiteral("(?i:")
                                                                                      : QStringLiteral("(?-i:");
        parts << prefix + expression.pattern() + QLatin1Char(')');
    }
    m_Combined = QRegularExpression(parts.join(QLatin1Char('|')));
    if (parts.isEmpty() || !m_Combined.isValid()) {
        m_Combined = QRegularExpression();
        m_Separate = m_Expressions;
        return;
    }
    m_Combined.optimize();
}

bool CFSFilter::loadFilterFile(const CPath& path)
{
    QList<QRegularExpression> expressions;
    if (!CFSFilterFile::load(expressions, path))
        return false;
    return addFilter(expressions);
}

bool CFSFilter::match(const CPath& path) const
{
    return match(path.toString());
}

bool CFSFilter::match(const QString& text) const
{
    QRegularExpression combined;
    QList<QRegularExpression> separate;
    {
        QReadLocker locker(&m_Lock);
        combined = m_Combined;
        separate = m_Separate;
    }
    KX_ASSERT(text.startsWith(QLatin1Char('/')));
    if (!combined.pattern().isEmpty() && combined.match(text).hasMatch())
        return true;
    for (const QRegularExpression& expression : qAsConst(separate)) {
        if (expression.match(text).hasMatch())
            return true;
    }
    return false;
}

QString CFSFilter::invalidExpressionMessage(const QRegularExpression& expression)
{
    return QStringLiteral("invalid filter expression: %1 - %2").arg(expression.pattern(), expression.errorString());
}

#include "CFSFilter.h"

#include <algorithm>
#include <iterator>

#include "CFSFilterFile.h"
#include "CGlobal.h"
#include "CSingleton.h"

QM_DEFINE_SINGLETON(CFSFilter, fsFilter)

namespace {

// Folders that are ignored with everything below them, at any depth.
#define QM_HIDDEN_FOLDERS                                                                                              \
    R"(\.quillmere|~|\.Trash|\.Trashes|\.TemporaryItems|\.AppleDB|\.AppleDesktop|\.AppleDouble|\.fseventsd|)"              \
    R"(\.Spotlight-V100|\.dropbox\.cache)"

const char* const kFSFilterDefaults[] = {
    "^.*/(?:" QM_HIDDEN_FOLDERS ")(?:/.*)?$",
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
constexpr int kDefaultCount = int(sizeof(kFSFilterDefaults) / sizeof(kFSFilterDefaults[0]));
// The one built-in expression that holds only directly below the root.
constexpr int kRootOnlyDefault = 1;

// Where a built-in expression can match more than the last name of a path:
// it starts at a folder name beginning with "~", "ppt", "Word Work File " or
// "._" (their ".*" and "\S" reach across the slashes after it), a folder
// named as a hidden one or ".tmp$", or any folder holding a "~" (short
// names). A line break stops ".*" and moves "$", so it counts too.
const char* const kReachingFolder = "~|^(?:ppt|Word Work File |\\._)|^(?:" QM_HIDDEN_FOLDERS
                                    R"(|\.tmp\$)$|[\n\r\x0b\x0c\x{85}\x{2028}\x{2029}])";
#undef QM_HIDDEN_FOLDERS
// The line breaks of the class above, for names tested without it.
constexpr char16_t kLineBreaks[] = {u'\n', u'\r', 0x0b, 0x0c, 0x85, 0x2028, 0x2029};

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
    m_All = Alternation::of(m_Expressions);
    m_Added = Alternation::of(m_Expressions.mid(kDefaultCount));
}

CFSFilter::Alternation CFSFilter::Alternation::of(const QList<QRegularExpression>& expressions)
{
    static const QRegularExpression s_BackReference(QStringLiteral(R"(\\[1-9g]|\(\?P=|\\k)"));
    Alternation alternation;
    QStringList parts;
    for (const QRegularExpression& expression : expressions) {
        const auto options = expression.patternOptions();
        const bool joinable = !expression.pattern().contains(s_BackReference)
            && (options == QRegularExpression::CaseInsensitiveOption || options == QRegularExpression::NoPatternOption);
        if (!joinable) {
            alternation.separate.append(expression);
            continue;
        }
        const QString prefix = options == QRegularExpression::CaseInsensitiveOption ? QStringLiteral("(?i:")
                                                                                      : QStringLiteral("(?-i:");
        parts << prefix + expression.pattern() + QLatin1Char(')');
    }
    if (parts.isEmpty())
        return alternation;
    alternation.joined = QRegularExpression(parts.join(QLatin1Char('|')));
    if (!alternation.joined.isValid()) {
        alternation.joined = QRegularExpression();
        alternation.separate = expressions;
        return alternation;
    }
    alternation.joined.optimize();
    return alternation;
}

bool CFSFilter::Alternation::matches(const QString& text) const
{
    if (!joined.pattern().isEmpty() && joined.match(text).hasMatch())
        return true;
    for (const QRegularExpression& expression : separate) {
        if (expression.match(text).hasMatch())
            return true;
    }
    return false;
}

bool CFSFilter::nameReachesFolder(const QString& name)
{
    // A short name's "~" and digit may follow up to six characters that
    // reach back across the folder's slash ("/docs/~1").
    for (const QChar c : name) {
        if (c == QLatin1Char('~') || std::find(std::begin(kLineBreaks), std::end(kLineBreaks), c.unicode())
                != std::end(kLineBreaks))
            return true;
    }
    return false;
}

CFSFilter::Parts CFSFilter::parts() const
{
    // The built-in parts never change: made once for every filter.
    static const Alternation s_BuiltInNames = [] {
        QList<QRegularExpression> expressions;
        for (int i = 0; i < kDefaultCount; ++i) {
            if (i != kRootOnlyDefault)
                expressions << QRegularExpression(
                    QString::fromUtf8(kFSFilterDefaults[i]), QRegularExpression::CaseInsensitiveOption);
        }
        return Alternation::of(expressions);
    }();
    static const QRegularExpression s_ReachingFolder = [] {
        QRegularExpression expression(QString::fromUtf8(kReachingFolder), QRegularExpression::CaseInsensitiveOption);
        expression.optimize();
        return expression;
    }();
    Parts parts;
    parts.builtInNames = s_BuiltInNames;
    parts.reachingFolder = s_ReachingFolder;
    QReadLocker locker(&m_Lock);
    parts.all = m_All;
    parts.added = m_Added;
    return parts;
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
    Alternation all;
    {
        QReadLocker locker(&m_Lock);
        all = m_All;
    }
    KX_ASSERT(text.startsWith(QLatin1Char('/')));
    return all.matches(text);
}

QString CFSFilter::invalidExpressionMessage(const QRegularExpression& expression)
{
    return QStringLiteral("invalid filter expression: %1 - %2").arg(expression.pattern(), expression.errorString());
}

#include "core/CCompressionFilter.h"

#include <QTextStream>

#include "CGlobal.h"
#include "fs/CFile.h"

namespace {

bool compressionFilterInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

} // namespace

CFilterItem::CFilterItem()
    : m_Filter(QString(), Qt::CaseInsensitive, QRegExp::Wildcard)
{ }

CFilterItem::CFilterItem(const CFilterItem& other) = default;

CFilterItem& CFilterItem::operator=(const CFilterItem& other) = default;

CFilterItem::~CFilterItem() = default;

bool CFilterItem::setFilter(const QString& line)
{
    m_Line = line;
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        LOG_WARNING << QStringLiteral("Invalid compression filter, ':' missing. Line: %1").arg(line);
        return false;
    }
    const QString arguments = line.left(colon);
    const QString patternText = line.mid(colon + 1);
    const QStringList items = arguments.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        if (equals < 0) {
            LOG_WARNING << QStringLiteral("Invalid compression filter, '=' missing. Line: %1").arg(line);
            return false;
        }
        const QString name = item.left(equals).trimmed();
        const QString valueText = item.mid(equals + 1).trimmed();
        int value = 0;
        if (!compressionFilterInt(valueText, value)) {
            LOG_WARNING
                << QStringLiteral("Invalid compression filter, '%1' integer value required. Line: %2").arg(item, line);
            return false;
        }
        if (name == QLatin1String("level")) {
            if (value < 0 || value > 9) {
                LOG_WARNING << QStringLiteral(
                    "Invalid compression filter, 'level' argument out of range (0..9 allowed). Line: %2")
                                   .arg(line);
                return false;
            }
            level = value;
        } else if (name == QLatin1String("windowbits")) {
            windowbits = value;
        } else if (name == QLatin1String("memlevel")) {
            if (value < 1 || value > 9) {
                LOG_WARNING << QStringLiteral(
                    "Invalid compression filter, 'memlevel' argument out of range (1..9 allowed). Line: %2")
                                   .arg(line);
                return false;
            }
            memlevel = value;
        } else if (name == QLatin1String("strategy")) {
            if (value < 0 || value > 4) {
                LOG_WARNING << QStringLiteral(
                    "Invalid compression filter, 'strategy' argument out of range (0..4 allowed). Line: %2")
                                   .arg(line);
                return false;
            }
            strategy = value;
        } else {
            LOG_WARNING
                << QStringLiteral("Invalid compression filter, '%1' unknown argument. Line: %2").arg(name, line);
            LOG_WARNING << "Possible arguments: level, windowbits, memlevel, stragey";
            return false;
        }
    }
    m_Filter = QRegExp(patternText, Qt::CaseInsensitive, QRegExp::Wildcard);
    if (!m_Filter.isValid()) {
        LOG_WARNING << QStringLiteral("Invalid compression filter, %1. Line: %2").arg(m_Filter.errorString(), line);
        return false;
    }
    return true;
}

bool CFilterItem::matches(const QString& path) const
{
    // exactMatch records the match in the matcher: each caller uses its own copy.
    QRegExp matcher(m_Filter);
    return matcher.exactMatch(path);
}

CCompressionFilter::CCompressionFilter() = default;

CCompressionFilter::~CCompressionFilter() = default;

bool CCompressionFilter::load(const CPath& path)
{
    QWriteLocker locker(&m_Lock);
    CFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    m_Items.clear();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        // A byte-order mark names the encoding; it is no part of the first rule.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        CFilterItem item;
        if (!item.setFilter(line))
            continue;
        if (!m_Items.contains(item))
            m_Items.append(item);
    }
    return true;
}

bool CCompressionFilter::lookup(const CPath& path, CFilterItem& item) const
{
    QReadLocker locker(&m_Lock);
    const QString text = path.toString(false, false);
    for (const CFilterItem& rule : m_Items) {
        if (rule.matches(text)) {
            item = rule;
            return true;
        }
    }
    return false;
}

int CCompressionFilter::size() const
{
    QReadLocker locker(&m_Lock);
    return m_Items.size();
}

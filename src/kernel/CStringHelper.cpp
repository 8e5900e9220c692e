#include "CStringHelper.h"

#include <QCoreApplication>
#include <QHash>
#include <QVector>

#include "CPath.h"

namespace {

inline QChar stringHelperCharAt(const QChar* data, int size, int pos)
{
    return pos < size ? data[pos] : QChar();
}

struct CStringHelperCategory
{
    QString category;
    QStringList extensions;
};

const QHash<QString, QString>& stringHelperCategoryTable()
{
    // Built once; a function-local static is safe against two first callers.
    static const QHash<QString, QString> s_Table = [] {
        const CStringHelperCategory lists[] = {
            {QStringLiteral("archive"),
                {"7z", "ace", "apk", "arc", "arj", "bz2", "cab", "gz", "jar", "lz", "lzh", "par", "par2", "rar", "tar",
                    "tgz", "tib", "xz", "z", "zip"}},
            {QStringLiteral("audio"),
                {"aac", "aif", "aiff", "alac", "ape", "ast", "cdda", "flac", "m4a", "mp2", "mp3", "mpc", "oga", "ra",
                    "swa", "tak", "tta", "wav", "wave", "wma", "wv"}},
            {QStringLiteral("code"),
                {"as", "c", "cc", "coffee", "cpp", "cs", "css", "cxx", "h", "hpp", "htm", "html", "inc", "ini", "java",
                    "js", "lua", "m", "mhtml", "pas", "php", "phtml", "rb", "rss", "vb", "vbs", "xhtml", "xmml"}},
            {QStringLiteral("database"), {"accdb", "accde", "db", "fdb", "odb"}},
            {QStringLiteral("font"), {"eot", "fon", "otf", "ttc", "ttf", "woff"}},
            {QStringLiteral("image"),
                {"ani", "b3d", "bmp", "cr2", "crw", "cur", "dcx", "dds", "dip", "eps", "gif", "icl", "ico", "jp2",
                    "jpeg", "jpg", "png", "psd", "svg", "svgz", "tga", "tiff", "war"}},
            {QStringLiteral("layout"),
                {"3dmlw", "ai", "ait", "cad", "ccc", "ccm", "ccs", "fm", "idml", "indd", "indt", "qxd"}},
            {QStringLiteral("pdf"), {"pdf"}},
            {QStringLiteral("presentaion"),
                {"key", "keynote", "odp", "otp", "pez", "pot", "pps", "ppt", "pptx", "shw", "slp", "thmx"}},
            {QStringLiteral("spreadsheet"), {"123", "ods", "ots", "wks", "xls", "xlsx"}},
            {QStringLiteral("text"), {"asc", "csv", "log", "txt"}},
            {QStringLiteral("text_document"), {"doc", "docx", "odm", "odt", "ott", "rst"}},
            {QStringLiteral("video"),
                {"3gp", "aaf", "asf", "avi", "fla", "flv", "m1v", "m2v", "m4v", "mkv", "mov", "mp4", "mpeg", "mpg",
                    "nsv", "ogg", "ogv", "rm", "swf", "ts", "wmv"}},
        };
        QHash<QString, QString> table;
        for (const CStringHelperCategory& list : lists) {
            for (const QString& extension : list.extensions) {
                // The first list that holds an extension decides.
                if (!table.contains(extension))
                    table.insert(extension, list.category);
            }
        }
        return table;
    }();
    return s_Table;
}

} // namespace

CStringHelper::CStringHelper(QObject* parent)
    : QObject(parent)
{ }

QString CStringHelper::bytesToTextRepresentation(
    qlonglong bytes, int fieldWidth, char format, int precision, QChar fillChar) const
{
    return bytesText(bytes, fieldWidth, format, precision, fillChar);
}

QString CStringHelper::bytesText(qlonglong bytes, int fieldWidth, char format, int precision, QChar fillChar)
{
    if (bytes < 1024)
        return QCoreApplication::translate("CGuiHelper", "%L1 Bytes").arg(bytes, fieldWidth, 10, fillChar);
    if (bytes < 1048576)
        return QCoreApplication::translate("CGuiHelper", "%L1 KB")
            .arg(double(bytes) / 1024.0, fieldWidth, format, precision, fillChar);
    if (bytes < 1073741824)
        return QCoreApplication::translate("CGuiHelper", "%L1 MB")
            .arg(double(bytes) / 1048576.0, fieldWidth, format, precision, fillChar);
    return QCoreApplication::translate("CGuiHelper", "%L1 GB")
        .arg(double(bytes) / 1073741824.0, fieldWidth, format, precision, fillChar);
}

QString CStringHelper::msecToTextRepresentation(
    qlonglong msec, int fieldWidth, char format, int precision, QChar fillChar) const
{
    if (msec < 1000)
        return QCoreApplication::translate("CGuiHelper", "%L1 millisecond(s)", nullptr, int(msec))
            .arg(msec, fieldWidth, 10, fillChar);
    const char* source = nullptr;
    double value = 0.0;
    if (msec < 60000) {
        source = QT_TRANSLATE_N_NOOP("CGuiHelper", "%L1 second(s)");
        value = double(msec) / 1000.0;
    } else if (msec < 3600000) {
        source = QT_TRANSLATE_N_NOOP("CGuiHelper", "%L1 minute(s)");
        value = double(msec) / 60000.0;
    } else if (msec < 86400000) {
        source = QT_TRANSLATE_N_NOOP("CGuiHelper", "%L1 hour(s)");
        value = double(msec) / 3600000.0;
    } else {
        source = QT_TRANSLATE_N_NOOP("CGuiHelper", "%L1 day(s)");
        value = double(msec) / 86400000.0;
    }
    return QCoreApplication::translate("CGuiHelper", source, nullptr, int(value))
        .arg(value, fieldWidth, format, precision, fillChar);
}

int CStringHelper::naturalCompare(const QString& s1, const QString& s2)
{
    const QChar* d1 = s1.constData();
    const QChar* d2 = s2.constData();
    const int n1 = s1.size();
    const int n2 = s2.size();
    int p1 = 0;
    int p2 = 0;
    while (p1 <= n1 && p2 <= n2) {
        QChar c1 = stringHelperCharAt(d1, n1, p1);
        while (c1.isSpace())
            c1 = stringHelperCharAt(d1, n1, ++p1);
        QChar c2 = stringHelperCharAt(d2, n2, p2);
        while (c2.isSpace())
            c2 = stringHelperCharAt(d2, n2, ++p2);

        if (c1.isDigit() && c2.isDigit()) {
            while (c1.digitValue() == 0)
                c1 = stringHelperCharAt(d1, n1, ++p1);
            while (c2.digitValue() == 0)
                c2 = stringHelperCharAt(d2, n2, ++p2);
            int difference = 0;
            for (int q1 = p1, q2 = p2; q1 <= n1 && q2 <= n2; ++q1, ++q2) {
                const QChar a = stringHelperCharAt(d1, n1, q1);
                const QChar b = stringHelperCharAt(d2, n2, q2);
                const bool aDigit = a.isDigit();
                const bool bDigit = b.isDigit();
                if (!aDigit && !bDigit)
                    break;
                if (!aDigit)
                    return -1;
                if (!bDigit)
                    return 1;
                if (difference == 0 && a != b)
                    difference = a.unicode() < b.unicode() ? -1 : 1;
            }
            if (difference != 0)
                return difference;
        }

        if (!c1.isLower())
            c1 = c1.toLower();
        if (!c2.isLower())
            c2 = c2.toLower();
        // Equal characters collate equal: only differing ones need the locale.
        if (c1 != c2) {
            const int order = QString::localeAwareCompare(QString::fromRawData(&c1, 1), QString::fromRawData(&c2, 1));
            if (order < 0)
                return -1;
            if (order > 0)
                return 1;
        }
        ++p1;
        ++p2;
    }
    return QString::compare(s1, s2, Qt::CaseInsensitive);
}

bool CStringHelper::isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 1 || c.unicode() > 127)
            return false;
    }
    return true;
}

QString CStringHelper::permissionsToString(QFile::Permissions permissions)
{
    QString text;
    text.reserve(9);
    text += permissions.testFlag(QFile::ReadOwner) ? QLatin1Char('r') : QLatin1Char('-');
    text += permissions.testFlag(QFile::WriteOwner) ? QLatin1Char('w') : QLatin1Char('-');
    text += permissions.testFlag(QFile::ExeOwner) ? QLatin1Char('x') : QLatin1Char('-');
    text += permissions.testFlag(QFile::ReadGroup) ? QLatin1Char('r') : QLatin1Char('-');
    text += permissions.testFlag(QFile::WriteGroup) ? QLatin1Char('w') : QLatin1Char('-');
    text += permissions.testFlag(QFile::ExeGroup) ? QLatin1Char('x') : QLatin1Char('-');
    text += permissions.testFlag(QFile::ReadOther) ? QLatin1Char('r') : QLatin1Char('-');
    text += permissions.testFlag(QFile::WriteOther) ? QLatin1Char('w') : QLatin1Char('-');
    text += permissions.testFlag(QFile::ExeOther) ? QLatin1Char('x') : QLatin1Char('-');
    return text;
}

QString CStringHelper::wildcardToRegExp(const QString& pattern)
{
    QString text = pattern;
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("?"), QLatin1String("\\E.\\Q"));
    text.replace(QLatin1String("*"), QLatin1String("\\E.*\\Q"));
    text.replace(QLatin1String("["), QLatin1String("\\E[\\Q"));
    text.replace(QLatin1String("]"), QLatin1String("\\E]\\Q"));
    return QLatin1String("^\\Q") + text + QLatin1String("\\E$");
}

QString CStringHelper::versionNumberText(int id, int number, const QMap<int, int>& numbers)
{
    if (number != 0)
        return QString::number(number);
    return QCoreApplication::translate("CStringHelper", "%1 (*)").arg(numbers.value(id, 0));
}

QString CStringHelper::getInitials(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.size() <= 2)
        return trimmed;
    const int blank = trimmed.lastIndexOf(QLatin1Char(' '));
    const QChar second = blank < 0 ? trimmed.at(1) : trimmed.at(blank + 1);
    return QString(trimmed.at(0)) + second;
}

QString getFileTypeCategory(const QString& fileName)
{
    // A plain name's suffix is what follows its last dot; only a text the path
    // class would take apart (separators, a drive, "." or "..") goes through it.
    const bool plain = !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
        && !fileName.contains(QLatin1Char(':')) && !CPath::isDotOrDotDot(fileName);
    const int dot = plain ? fileName.lastIndexOf(QLatin1Char('.')) : -1;
    const QString extension
        = plain ? (dot < 0 ? QString() : fileName.mid(dot + 1).toLower()) : CPath(fileName).suffix().toLower();
    return stringHelperCategoryTable().value(extension, QStringLiteral("default"));
}

QString CStringHelper::logExcerpt(const QByteArray& body, int maxBytes)
{
    QByteArray head = body.left(qMax(0, maxBytes));
    for (char& c : head) {
        if (static_cast<unsigned char>(c) < 0x20 && c != ' ')
            c = '.';
    }
    QString text = QStringLiteral("(%1 bytes) ").arg(body.size()) + QString::fromUtf8(head);
    if (body.size() > head.size())
        text += QStringLiteral("...");
    return text;
}

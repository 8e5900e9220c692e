/*
 * Parses desktop entries and turns their Exec line into a command. read() resets the object, walks
 * the lines and keeps the known keys of the main group. Text values pass through the string
 * escapes there; splitExec() later resolves quoting on the stored Exec text, so the two levels of
 * escaping are undone one after the other. execProgram() and commandFor() both split anew on each
 * call, and treat a malformed line like an empty one.
 */
#include "CDesktopEntry.h"

#include <QFile>

#include "CGlobal.h"

namespace {

// Desktop entries are small; anything larger is not one.
constexpr qint64 kDesktopEntryMaxBytes = 256 * 1024;

// The string-level escapes of a value: \s, \n, \t, \r and \\.
QString desktopEntryUnescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        // Covers the escaped backslash; for an unknown escape the backslash is dropped and the
        // character kept.
        default: out += next; break;
        }
    }
    return out;
}

bool desktopEntryTrue(const QString& value)
{
    return value.trimmed() == QLatin1String("true");
}

} // namespace

bool CDesktopEntry::read(const CPath& fileName)
{
    *this = CDesktopEntry();
    QFile file(fileName.toString());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kDesktopEntryMaxBytes)
        return false;
    // The limit is applied again here, so a file that grows after the size check cannot bring in
    // more.
    const QStringList lines = QString::fromUtf8(file.read(kDesktopEntryMaxBytes)).split(QLatin1Char('\n'));
    bool inMain = false;
    bool sawMain = false;
    for (QString line : lines) {
        // Trimming also removes the carriage return of files with Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches the main group off, so keys of action groups cannot
            // overwrite the main ones.
            inMain = line == QLatin1String("[Desktop Entry]");
            sawMain |= inMain;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inMain || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys must match exactly, so a translated "Name[de]" is ignored. When a key is repeated,
        // the last one wins.
        if (key == QLatin1String("Type"))
            m_Type = value;
        else if (key == QLatin1String("Name"))
            m_Name = desktopEntryUnescape(value);
        else if (key == QLatin1String("Exec"))
            m_Exec = desktopEntryUnescape(value);
        else if (key == QLatin1String("Icon"))
            m_Icon = desktopEntryUnescape(value);
        else if (key == QLatin1String("MimeType"))
            m_MimeTypes = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        else if (key == QLatin1String("Hidden"))
            m_Hidden = desktopEntryTrue(value);
        else if (key == QLatin1String("NoDisplay"))
            m_NoDisplay = desktopEntryTrue(value);
    }
    return sawMain;
}

QStringList CDesktopEntry::splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    // Kept apart from the text in current, so that a quoted empty string still counts as an
    // argument. The line "/opt/my app/run" "" %f, quotes included, gives three arguments, the
    // second one empty.
    bool inArgument = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // The closing quote does not end the argument; text directly after it is joined
                // on, until a blank follows.
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                // Backslashes escape only inside quotes. One with nothing after it makes the whole
                // line malformed.
                if (i + 1 >= exec.size())
                    return {};
                current += exec.at(++i);
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            current += c;
    }
    // An unclosed quote discards the arguments found so far as well.
    if (quoted)
        return {};
    if (inArgument)
        arguments << current;
    return arguments;
}

QString CDesktopEntry::execProgram() const
{
    const QStringList arguments = execArguments();
    return arguments.isEmpty() ? QString() : arguments.first();
}

QStringList CDesktopEntry::commandFor(const QString& localFile) const
{
    QStringList command;
    bool placed = false;
    for (const QString& argument : execArguments()) {
        // The first file code takes the path and later ones vanish: "app %f -x %U" with /tmp/a
        // gives app, /tmp/a, -x.
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F") || argument == QLatin1String("%u")
            || argument == QLatin1String("%U")) {
            if (!placed)
                command << localFile;
            placed = true;
            continue;
        }
        // Other field codes (%i, %c, %k and the deprecated ones) are dropped;
        // "%%" is a literal percent sign.
        if (argument.size() == 2 && argument.at(0) == QLatin1Char('%') && argument.at(1) != QLatin1Char('%'))
            continue;
        QString literal = argument;
        literal.replace(QLatin1String("%%"), QLatin1String("%"));
        command << literal;
    }
    // Without this check, an empty Exec line would yield the file itself as the program to run.
    if (command.isEmpty())
        return {};
    if (!placed)
        command << localFile;
    return command;
}

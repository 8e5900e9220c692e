#include "CShellLinkWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "CGlobal.h"
#include "CShellGlobalWindows.h"

namespace {

// One argument of an Exec line: quoted, with the characters the desktop-entry
// rules reserve inside quotes escaped, then the string-level escapes applied.
QString shellLinkQuoteArgument(const QString& argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return quoted;
}

// A value of a desktop entry on one line.
QString shellLinkValue(const QString& value)
{
    QString out = value;
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    out.replace(QLatin1String("\n"), QLatin1String("\\n"));
    out.replace(QLatin1String("\r"), QLatin1String("\\r"));
    return out;
}

QString shellLinkName(const CPath& fileName)
{
    QString name = fileName.lastComponent();
    if (name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

bool shellLinkSave(const QString& path, const QByteArray& content, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

CShellLinkWindows::~CShellLinkWindows() = default;

CPath CShellLinkWindows::desktopEntryPath(const CPath& fileName)
{
    return CPath(fileName.parent()).append(shellLinkName(fileName) + QLatin1String(".desktop"));
}

bool CShellLinkWindows::createShortCut(const CPath& fileName)
{
    if (fileName.isEmpty()) {
        LOG_CRITICAL << "no fileName defined for shortcut";
        return false;
    }
    if (m_Target.isEmpty()) {
        LOG_CRITICAL << "no target defined for shortcut";
        return false;
    }
    const CPath links = CShellGlobalWindows::getLinksFolderPath();
    if (!links.isEmpty() && fileName.parent() == links)
        return writeBookmark(fileName);
    return writeDesktopEntry(fileName);
}

bool CShellLinkWindows::writeBookmark(const CPath& fileName)
{
    const CPath bookmarks = CShellGlobalWindows::getBookmarksFilePath();
    const QByteArray url = QUrl::fromLocalFile(m_Target.toString()).toEncoded();
    const QByteArray label = shellLinkName(fileName).toUtf8();
    const QByteArray line = url + ' ' + label;

    QByteArray content;
    bool replaced = false;
    QFile existing(bookmarks.toString());
    if (existing.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = existing.readAll().split('\n');
        for (const QByteArray& old : lines) {
            if (old.isEmpty())
                continue;
            // A bookmark of the same target or of the same name (a shortcut
            // to an earlier folder) is replaced in place.
            const int space = old.indexOf(' ');
            const bool sameName = space > 0 && old.mid(space + 1) == label;
            if (old == url || old.startsWith(url + ' ') || sameName) {
                if (!replaced)
                    content += line + '\n';
                replaced = true;
                continue;
            }
            content += old + '\n';
        }
    }
    if (!replaced)
        content += line + '\n';
    QString error;
    if (!QDir().mkpath(bookmarks.parent().toString()) || !shellLinkSave(bookmarks.toString(), content, &error)) {
        LOG_CRITICAL << "failed to create shortcut file" << fileName << error;
        return false;
    }
    return true;
}

bool CShellLinkWindows::writeDesktopEntry(const CPath& fileName)
{
    const CPath entryPath = desktopEntryPath(fileName);
    const QString name = shellLinkName(fileName);
    QString text = QStringLiteral("[Desktop Entry]\n");
    if (QFileInfo(m_Target.toString()).isDir()) {
        text += QStringLiteral("Type=Link\n");
        text += QStringLiteral("URL=") + shellLinkValue(QUrl::fromLocalFile(m_Target.toString()).toString())
            + QLatin1Char('\n');
    } else {
        text += QStringLiteral("Type=Application\n");
        QString exec = shellLinkQuoteArgument(m_Target.toString());
        if (!m_Arguments.isEmpty())
            exec += QLatin1Char(' ') + shellLinkValue(m_Arguments).replace(QLatin1String("%"), QLatin1String("%%"));
        text += QStringLiteral("Exec=") + exec + QLatin1Char('\n');
        text += QStringLiteral("Terminal=false\n");
        if (!m_WorkingDirectory.isEmpty())
            text += QStringLiteral("Path=") + shellLinkValue(m_WorkingDirectory.toString()) + QLatin1Char('\n');
    }
    text += QStringLiteral("Name=") + shellLinkValue(name) + QLatin1Char('\n');
    if (!m_IconPath.isEmpty())
        text += QStringLiteral("Icon=") + shellLinkValue(m_IconPath.toString()) + QLatin1Char('\n');
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");

    QString error;
    if (!QDir().mkpath(entryPath.parent().toString()) || !shellLinkSave(entryPath.toString(), text.toUtf8(), &error)) {
        LOG_CRITICAL << "failed to create shortcut file" << entryPath << error;
        return false;
    }
    return true;
}

#include "CMimeApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include "CGlobal.h"

namespace {

// A bound on what a folder of desktop entries may make us read.
constexpr int kMimeApplicationsMaxEntries = 4096;
constexpr int kMimeApplicationsQueryMs = 5000;

const char* const kMimeApplicationsRunnable[] = {"application/x-executable", "application/x-sharedlib",
    "application/x-pie-executable", "application/x-shellscript", "application/x-desktop",
    "application/x-ms-dos-executable", "application/x-msdownload", "application/vnd.microsoft.portable-executable",
    "application/x-msi", "application/x-java-archive", "application/vnd.appimage", "application/x-appimage"};

// Desktop-file ids name files below an applications folder with "/" turned into "-".
QString mimeApplicationsId(const QString& folder, const QString& file)
{
    return QDir(folder).relativeFilePath(file).replace(QLatin1Char('/'), QLatin1Char('-'));
}

} // namespace

QString CMimeApplications::mimeTypeOf(const CPath& file)
{
    return QMimeDatabase().mimeTypeForFile(file.toString()).name();
}

QStringList CMimeApplications::applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QString CMimeApplications::defaultApplicationId(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return QString();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kMimeApplicationsQueryMs)) {
        query.kill();
        query.waitForFinished();
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    const QString id = QString::fromUtf8(query.readAllStandardOutput().left(1024)).trimmed();
    return id.endsWith(QLatin1String(".desktop")) && !id.contains(QLatin1Char('/')) ? id : QString();
}

bool CMimeApplications::findApplication(const QString& id, CMimeApplication* application)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return false;
    for (const QString& folder : applicationFolders()) {
        // "a-b.desktop" may live as "a/b.desktop".
        QStringList candidates {QDir(folder).filePath(id)};
        QString nested = id;
        for (int dash = nested.indexOf(QLatin1Char('-')); dash > 0; dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
            nested[dash] = QLatin1Char('/');
            candidates << QDir(folder).filePath(nested);
        }
        for (const QString& candidate : candidates) {
            CDesktopEntry entry;
            if (QFileInfo(candidate).isFile() && entry.read(CPath(candidate))) {
                if (entry.isHidden() || !entry.isApplication())
                    return false;
                application->id = id;
                application->entry = entry;
                return true;
            }
        }
    }
    return false;
}

QList<CMimeApplication> CMimeApplications::applicationsFor(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    QStringList wanted {mimeType};
    if (type.isValid())
        wanted << type.allAncestors();
    QList<CMimeApplication> found;
    QSet<QString> seen;
    int read = 0;
    for (const QString& folder : applicationFolders()) {
        QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            if (++read > kMimeApplicationsMaxEntries)
                return found;
            const QString id = mimeApplicationsId(folder, dir.filePath(file));
            // The first folder that has an id decides, also when it hides it.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            CMimeApplication application {id, CDesktopEntry()};
            if (!application.entry.read(CPath(dir.filePath(file))) || !application.entry.isApplication()
                || application.entry.isHidden() || application.entry.noDisplay()
                || application.entry.execProgram().isEmpty())
                continue;
            for (const QString& declared : application.entry.mimeTypes()) {
                if (wanted.contains(declared)) {
                    found << application;
                    break;
                }
            }
        }
    }
    return found;
}

bool CMimeApplications::isExecutable(const CPath& file)
{
    const QFileInfo info(file.toString());
    if (info.isDir())
        return false;
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    if (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char* runnable : kMimeApplicationsRunnable)
        if (type.inherits(QLatin1String(runnable)))
            return true;
    return false;
}

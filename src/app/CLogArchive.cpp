#include "CLogArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "CGlobal.h"
#include "app/CSendLogFiles.h"
#include "app/CZipper.h"

namespace {

const QString kDashes = QStringLiteral("-------------------------------------");
constexpr int kLabelWidth = 28;

} // namespace

CLogArchive::CLogArchive(const QMap<int, QString>& reportValues, const QList<CPath>& additionalFiles,
                         const CPath& logFolder, const CPath& archive)
    : m_ReportValues(reportValues)
    , m_AdditionalFiles(additionalFiles)
    , m_LogFolder(logFolder)
    , m_Archive(archive)
{
}

bool CLogArchive::write(CZipper* zipper) const
{
    writeInfoFile();
    QDir().mkpath(m_LogFolder.toString());
    QDir().mkpath(m_Archive.parent().toString());
    if (!zipInto(zipper, m_LogFolder, false))
        return false;
    for (const CPath& file : m_AdditionalFiles)
        if (QFileInfo::exists(file.toString()) && !zipInto(zipper, file, true))
            return false;
    return true;
}

bool CLogArchive::writeInfoFile() const
{
    QFile file(CPath(m_LogFolder).append(QStringLiteral("info.txt")).toString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        LOG_CRITICAL << "failed to create" << file.fileName() << file.errorString();
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << kDashes << '\n' << CSendLogFiles::tr("Quillmere Support Request Information") << '\n' << kDashes << '\n';
    for (auto it = m_ReportValues.cbegin(); it != m_ReportValues.cend(); ++it) {
        const QString label = CSendLogFiles::reportLabel(it.key());
        if (!label.isEmpty())
            out << label.leftJustified(kLabelWidth) << it.value() << '\n';
    }
    out << kDashes << '\n';
    return true;
}

bool CLogArchive::zipInto(CZipper* zipper, const CPath& source, bool append) const
{
    if (zipper && zipper->zip(source, m_Archive, append, QString()))
        return true;
    LOG_CRITICAL << "failed to zip" << m_Archive.toString();
    return false;
}

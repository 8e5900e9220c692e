/*
 * Reads and replaces a whole file at one path and reports failures through a CSErrorRecord.
 * readAll() goes through readFile(), while writeFile() and writeAll() share write(), which fills a
 * temporary file that takes the old one's place only on commit.
 */
#include "DumpFile.h"

#include <cerrno>

#include <QFile>
#include <QSaveFile>

#include "CSErrorRecord.h"
#include "CSVarbin.h"
#include "CPrivateFile.h"

namespace {

void dumpFileSetError(CSErrorRecord& error, const QString& deviceText, const char* step, const CPath& path)
{
    // The step name stands in when the device gives no text. The code is -1, so these failures
    // stay distinct from the ENOENT of a missing file.
    const QByteArray text = deviceText.isEmpty() ? QByteArray(step) : deviceText.toUtf8();
    error.setFormat(-1, "%s: %s", text.constData(), path.toString(false, false).toUtf8().constData());
}

} // namespace

DumpFile::DumpFile(const CPath& path)
    : m_Path(path)
{
}

DumpFile::~DumpFile() = default;

bool DumpFile::readFile(CSVarbin& out, CSErrorRecord& error)
{
    out.clear();
    QFile file(m_Path.toString(false, false));
    if (!file.exists()) {
        // XRGMCache::load() relies on this code to treat a missing file as an empty store.
        error.setSystemError(ENOENT);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        dumpFileSetError(error, file.errorString(), "Open failed", m_Path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // QFile::readAll() returns whatever it got and cannot signal a failure itself, so a partial
    // read shows only here.
    if (file.error() != QFileDevice::NoError) {
        dumpFileSetError(error, file.errorString(), "Read failed", m_Path);
        return false;
    }
    if (!out.setBytes(bytes.constData(), size_t(bytes.size()))) {
        error.setOutOfMemory("DumpFile::readFile");
        return false;
    }
    return true;
}

QByteArray DumpFile::readAll(CSErrorRecord& error)
{
    CSVarbin buffer;
    // An empty file and a failure both give an empty array; only the error record tells them
    // apart.
    if (!readFile(buffer, error))
        return QByteArray();
    return QByteArray(buffer.chars(), int(buffer.length()));
}

bool DumpFile::writeFile(const CSVarbin& data, CSErrorRecord& error)
{
    return write(data.chars(), qint64(data.length()), error);
}

bool DumpFile::writeAll(const QByteArray& data, CSErrorRecord& error)
{
    return write(data.constData(), data.size(), error);
}

bool DumpFile::write(const char* bytes, qint64 length, CSErrorRecord& error)
{
    QSaveFile file(m_Path.toString(false, false));
    if (!file.open(QIODevice::WriteOnly)) {
        dumpFileSetError(error, file.errorString(), "Open failed", m_Path);
        return false;
    }
    // Key files are the user's alone, whatever the umask or the old file's mode.
    CPrivateFile::restrict(file);
    // A short write counts as a failure too, since a truncated key file must not replace the old
    // one.
    if (file.write(bytes, length) != length) {
        dumpFileSetError(error, file.errorString(), "Write failed", m_Path);
        file.cancelWriting();
        return false;
    }
    // Pushes out buffered bytes, so that a full disk can still show up while the temporary file
    // can be discarded.
    if (!file.flush()) {
        dumpFileSetError(error, file.errorString(), "Flush failed", m_Path);
        file.cancelWriting();
        return false;
    }
    // commit() syncs the temporary file and renames it over the old one.
    if (!file.commit()) {
        dumpFileSetError(error, file.errorString(), "Flush failed", m_Path);
        return false;
    }
    return true;
}

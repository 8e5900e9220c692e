#pragma once

#include <atomic>

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "CPath.h"
#include "CSpacePathKey.h"
#include "models/CChoiceRequest.h"

class CDBFile;
class CGenerateEvent;

// Brings files into a Space folder for the file list: local files and
// folders (import), entries of a Space (copy) and entries of the same Space
// (move). Works through the items one at a time on the model worker thread,
// turns each into events of the user-action generator and, when a name is
// taken in the target folder, applies the user's standing answer or asks:
// Replace, Replace All, Keep Both, Keep All, Skip or Cancel. Never touches
// the Space folder itself; the events do. The object lives on the GUI thread,
// emits finished() or canceled() there and is deleted by its owner after it.
class CFileImporter : public QObject
{
    Q_OBJECT

public:
    enum Mode { Import = 0, Copy = 1, Move = 2 };
    enum ProcessMode { AskUser = 0, KeepBoth = 1, KeepAll = 2, Replace = 3, ReplaceAll = 4 };
    enum ConflictMode { NoConflict = 0, FileConflict = 1, DirConflict = 2 };
    Q_ENUM(ConflictMode)
    // Answer ids of the conflict question.
    enum Answer {
        CancelAnswer = 0,
        SkipAnswer = 1,
        ReplaceAnswer = 2,
        ReplaceAllAnswer = 3,
        KeepBothAnswer = 4,
        KeepAllAnswer = 5
    };

    explicit CFileImporter(QObject* parent = nullptr);
    ~CFileImporter() override;

    void setImportToFolder(uint targetFolderFileID, const QList<QUrl>& urls, bool deleteSource);
    void setImportToPath(const CSpacePathKey& target, const QList<QUrl>& urls, bool deleteSource);
    void setCopy(uint targetFolderFileID, const QList<uint>& fileIDs);
    void setMove(uint targetFolderFileID, const QList<uint>& fileIDs);

    // "name (2).ext" for the first counter the predicate does not take; the
    // base name ends at the first dot that does not begin the name.
    template <typename Taken> static QString freeName(const QString& name, Taken taken);

public slots:
    void start();
    void cancel();
    void onConfirmationDone(CChoiceResponse response);

signals:
    void finished();
    void canceled();

private:
    // Where the head item's content comes from.
    struct Source
    {
        CPath path; // absolute local path, or the entry's path in the Space for moves
        QString name;
        bool isDir = false;
        quint32 fileID = 0;
        bool deleteSource = false;
        bool temporary = false; // a copy made for this import, removed unless handed on
    };
    struct Conflict
    {
        ConflictMode mode = NoConflict;
        QString existingName;
        quint32 existingID = 0;
    };

    void runLoop();
    void end(bool wasCanceled);
    bool process();
    bool resolveTargetFolder();
    bool readSource(Source* source);
    bool readImportSource(Source* source);
    bool readEntrySource(Source* source);
    bool readCopyContent(const CDBFile& file, Source* source);
    Conflict findConflict(const Source& source, const QString& name) const;
    bool isTaken(const QString& name) const;
    CPath localPath(const QString& name) const;
    CPath targetPath(const QString& name) const;
    CChoiceRequest makeQuestion(ConflictMode mode, const QString& name);
    void generate(
        CGenerateEvent& generator, const Source& source, const QString& name, int mode, const Conflict& conflict);
    void walkFolder(CGenerateEvent& generator, const CPath& sourceFolder, const CPath& targetFolder);
    bool isFiltered(const CPath& target) const;
    bool isQueueEmpty() const;
    int queueSize() const;
    void dropHead();

    int m_Mode = Import;
    int m_FileMode = AskUser;
    int m_DirMode = AskUser;
    QList<QUrl> m_ImportUrls;
    QList<uint> m_FileIDs;
    uint m_TargetFolderFileID = 0;
    CSpacePathKey m_Key;
    // The target folder entry's own path and name.
    QString m_FolderPath;
    QString m_FolderName;
    bool m_DeleteSource = false;
    // Set on the GUI thread, read by the loop between items.
    std::atomic<bool> m_Canceled {false};
    // A loop is queued or running on the worker thread, or its end is on the
    // way to the GUI thread.
    std::atomic<bool> m_Running {false};
    std::atomic<bool> m_Ended {false};
    // The conflict the loop asks about once it has stopped.
    Conflict m_Question;
    CPath m_SpaceRoot;
};

template <typename Taken> QString CFileImporter::freeName(const QString& name, Taken taken)
{
    if (!taken(name))
        return name;
    // A hidden file's leading dot belongs to its base name.
    const int dot = name.indexOf(QLatin1Char('.'), name.startsWith(QLatin1Char('.')) ? 1 : 0);
    const QString base = dot < 0 ? name : name.left(dot);
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    // Bounded: a folder cannot hold more names than this.
    for (int counter = 2; counter < 1000000; ++counter) {
        QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(counter);
        if (!suffix.isEmpty())
            candidate += QStringLiteral(".%1").arg(suffix);
        if (!taken(candidate))
            return candidate;
    }
    return QString();
}

#pragma once

#include <QFile>
#include <QFuture>
#include <QString>

#include "CPath.h"

// A file written in full before it appears under its name: the content goes
// into an unnamed file in the target's folder (a named temporary one where
// the file system has no unnamed files), which commit() syncs and then puts
// in place of the target in one step. Until then nobody sees a partial file
// under the target's name, and a crash leaves nothing there; without commit()
// the destructor discards the content. New files are private (0600).
class CTempTargetFile
{
    // The content file. Each full window of written bytes is handed to the
    // disk by a helper thread while the writer goes on, so that the sync of
    // commit() waits only for the last bytes instead of the whole file.
    class WriteBehindFile : public QFile
    {
    public:
        ~WriteBehindFile() override;
        // Waits for a running hand-off, then follows the descriptor (-1: none).
        void reset(int fd);
        // Waits until no hand-off uses the descriptor any more.
        void waitWriteBack();
        // Hands what reached the descriptor and was not handed on yet to the
        // disk now, whatever its length.
        void startWriteBack();

    protected:
        qint64 writeData(const char* data, qint64 length) override;

    private:
        // Hands the bytes from m_Started to the descriptor's position on
        // when there are at least minimum of them.
        void handOff(qint64 minimum);

        int m_Fd = -1;
        qint64 m_Started = 0; // bytes from 0 whose write-back was started
        QFuture<void> m_WriteBack;
    };


public:
    explicit CTempTargetFile(const CPath& target);
    ~CTempTargetFile();
    CTempTargetFile(const CTempTargetFile&) = delete;
    CTempTargetFile& operator=(const CTempTargetFile&) = delete;

    // Opens the content file read-write; false with errorString() on failure.
    bool open();
    QFile& device() { return m_File; }
    // Starts writing what was written so far to the disk without waiting for
    // it, so that the sync of commit() finds less to wait for when the caller
    // has other work first (a check of the content).
    void startWriteBack();
    // What commit() hands to the disk before it returns.
    enum class Sync {
        eNothing, // the caller syncs the file before it moves it on
        eContent, // the caller syncs the folder (the name) before recording it
        eContentAndName
    };
    // Puts the content under the target's name, replacing a file there, after
    // the sync asked for. False with errorString() on failure; the target is
    // then unchanged.
    bool commit(Sync sync = Sync::eContentAndName);
    // Drops the content; the target is left as it was.
    void discard();
    QString errorString() const { return m_Error; }

private:
    bool linkInPlace();

    CPath m_Target;
    WriteBehindFile m_File;
    int m_Fd = -1;
    bool m_Unnamed = false;
    QString m_TempName; // the named fallback, or the link made on commit
    QString m_Error;
};

#pragma once

#include <QDateTime>
#include <QString>

#include "CPath.h"

// The Linux layer under the file-system wrappers: what Windows keeps in the
// entry itself (the attribute word, the creation time) lives in user extended
// attributes here, and the questions that depend on the volume (case
// sensitivity) are answered from statfs. Every failing call writes one
// "[Critical]" entry with the operation, the errno text and the path.
class CFSHelper
{
public:
    // Bits of the Windows attribute word, stored exactly as received.
    enum : quint32 {
        AttrReadOnly = 0x1,
        AttrHidden = 0x2,
        AttrSystem = 0x4,
        AttrDirectory = 0x10,
        AttrArchive = 0x20,
        AttrNormal = 0x80,
        InvalidAttributes = 0xFFFFFFFFu
    };

    static const char* const kAttributesXattr;
    static const char* const kCreatedXattr;

    // Whether a path may be handed to the system at all; every entry point of
    // the layer asks before it touches the disk. Refused are a NUL character
    // (the system would act on the text before it: "photos\0.old" is
    // "photos"), a drive or network root (they mean nothing here, and
    // "\\server\share" would become the folder "/SERVER/share") and a relative
    // path that climbs above its start ("../x"). A refusal writes one
    // "[Critical]" entry with the operation, the reason and the path, sets
    // errno to EINVAL and returns false; the empty path is left to the caller.
    static bool checkPath(const CPath& path, const char* operation);
    // The reason why the path is refused, for the user; empty when it is usable.
    static QString pathProblem(const CPath& path);
    // Whether an entry found in a folder can be named by a path: a name that a
    // path cannot hold as one component ("..\x", as a backslash separates here
    // too, or a leading byte-order mark) would name another entry, possibly
    // outside the folder. A refusal is logged like checkPath's, with the
    // folder and the name; *path (when given) receives the entry's path.
    static bool checkEntryName(const CPath& folder, const QString& name, const char* operation, CPath* path = nullptr);

    // The absolute path text; relative paths are resolved against the current folder.
    static QString nativeAbsoluteFilePath(const CPath& path);

    // The attribute word of the entry (0 when none was stored), or
    // InvalidAttributes when the entry cannot be read. *supported is false when
    // the file system keeps no user attributes for it; the word is then 0.
    static quint32 getFileAttributes(const CPath& path, bool* supported = nullptr);
    // Stores the word (0 removes it). Where user attributes are not kept the
    // call succeeds without storing anything.
    static bool setFileAttributes(const CPath& path, quint32 word);

    // Creation time: the one this client stored, else the birth time, else the
    // last-modification time; invalid when the entry cannot be read.
    static QDateTime creationTime(const CPath& path);
    // Only the creation time this client stored; invalid when there is none
    // (the birth and modification times of this system are never shared
    // as a creation time).
    static QDateTime storedCreationTime(const CPath& path);
    // Stores the creation time in milliseconds since the epoch.
    static bool setCreationTime(const CPath& path, const QDateTime& created);
    // Sets last-modification and last-access times; an invalid one is left
    // unchanged. Works on folders and does not follow a final symbolic link.
    static bool setFileTimes(const CPath& path, const QDateTime& modified, const QDateTime& accessed);

    // What the engine compares of one entry, read with one statx and the two
    // stored attributes, without following a final link.
    struct EntryFacts
    {
        bool isDir = false;
        qint64 size = 0;
        qint64 modifiedMs = 0;
        qint64 createdMs = 0;     // as creationTime()
        quint32 permissions = 0;  // QFile::Permissions bits, the user's as the owner's
        quint32 attributeWord = 0; // 0 when none is stored
        bool attributesKept = true; // false where the volume keeps no user attributes
    };
    // False (and logged) when the entry cannot be read.
    static bool readEntryFacts(const QString& absolutePath, EntryFacts& facts);
    // The same for an entry of an open folder (name relative to it, or
    // AT_FDCWD and a path); *type receives the kind bits (S_IFMT) of its mode.
    // False with errno set when the entry cannot be read; nothing is logged.
    static bool readEntryFactsAt(int folderFd, const char* name, const QByteArray& nativePath, EntryFacts& facts,
                                 unsigned int* type);

    // Whether the volume that holds the path finds names regardless of letter
    // case (vfat, exfat, cifs/smb). *ok is false when statfs failed.
    static bool isCaseInsensitiveVolume(const CPath& path, bool* ok);
};

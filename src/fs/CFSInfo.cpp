/*
 * Answers attribute, time-stamp and exact-case questions about one path by putting a thin public
 * class over a private one that holds the path. Public calls first reject an empty path, then hand
 * over to the private object or straight to CFSHelper, which does the attribute and time work on
 * disk. The exact-case test alone does its own lstat and folder listing. After many of the
 * failures the private code calls lastErrorString() on its owner, so that the caller can still ask
 * for the reason.
 */
#include "CFSInfo.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>

#include "CFSHelper.h"
#include "CAssertText.h"
#include "CGlobal.h"

class CFSInfoPrivate
{
public:
    explicit CFSInfoPrivate(CFSInfo* owner)
        : q(owner)
    { }

    CFSInfo::Attributes getAttributes(bool* supported);
    bool setAttributes(CFSInfo::Attributes attributes);
    bool setTimeStamps(const QDateTime& created, const QDateTime& lastModified, const QDateTime& lastAccessed);
    bool existsCS(bool* ok);

    // Back pointer to the object that owns this one; error details are kept there, not here.
    CFSInfo* const q;
    CPath m_FileName;
};

namespace {

// Lists a folder and looks for a name with exactly this case. Returns 1 when
// found, 0 when not, -1 when the folder cannot be read (errno set).
int fsInfoFolderHoldsExactName(const QString& folder, const QString& name)
{
    const QByteArray native = QFile::encodeName(folder);
    errno = 0;
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return -1;
    // The comparison is made on encoded bytes with no case folding, so "Photo" and "photo" differ
    // even where the volume treats them as one name.
    const QByteArray wanted = QFile::encodeName(name);
    int found = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = 1;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

CFSInfo::Attributes CFSInfoPrivate::getAttributes(bool* supported)
{
    if (supported)
        *supported = true;
    const quint32 word = CFSHelper::getFileAttributes(m_FileName, supported);
    // InvalidAttributes has every bit set, so without this test an unreadable entry would map to
    // Hidden, ReadOnly and System together.
    if (word == CFSHelper::InvalidAttributes || word == CFSHelper::AttrNormal)
        return {};
    return CFSInfo::attributesFromWord(word);
}

bool CFSInfoPrivate::setAttributes(CFSInfo::Attributes attributes)
{
    const quint32 current = CFSHelper::getFileAttributes(m_FileName);
    if (current == CFSHelper::InvalidAttributes)
        return false;
    // Only the three bits this class manages are replaced; the rest of the stored word survives.
    // With 0x21 stored (archive, read-only) and Hidden requested, clearing leaves 0x20 and the
    // result is 0x22.
    quint32 word = current & ~quint32(CFSHelper::AttrReadOnly | CFSHelper::AttrHidden | CFSHelper::AttrSystem);
    if (attributes.testFlag(CFSInfo::ReadOnly))
        word |= CFSHelper::AttrReadOnly;
    if (attributes.testFlag(CFSInfo::Hidden))
        word |= CFSHelper::AttrHidden;
    if (attributes.testFlag(CFSInfo::System))
        word |= CFSHelper::AttrSystem;
    // An unchanged word needs no write, so the call succeeds here without touching the entry.
    if (word == current)
        return true;
    errno = 0;
    if (CFSHelper::setFileAttributes(m_FileName, word))
        return true;
    // The helper has logged; keep the code in the owner for its caller.
    q->lastErrorString();
    return false;
}

bool CFSInfoPrivate::setTimeStamps(
    const QDateTime& created, const QDateTime& lastModified, const QDateTime& lastAccessed)
{
    if (!created.isValid() && !lastModified.isValid() && !lastAccessed.isValid())
        return false;
    bool ok = true;
    if (lastModified.isValid() || lastAccessed.isValid()) {
        errno = 0;
        if (!CFSHelper::setFileTimes(m_FileName, lastModified, lastAccessed)) {
            q->lastErrorString();
            ok = false;
        }
    }
    // The creation time is stored separately and only after the other times succeeded. A failure
    // here returns false although the modification and access times may already have changed.
    if (ok && created.isValid()) {
        errno = 0;
        if (!CFSHelper::setCreationTime(m_FileName, created)) {
            q->lastErrorString();
            ok = false;
        }
    }
    return ok;
}

bool CFSInfoPrivate::existsCS(bool* ok)
{
    bool localOk = false;
    // A null ok is redirected to a local, so the code below can write through the pointer without
    // testing it.
    if (!ok)
        ok = &localOk;
    if (!CFSHelper::checkPath(m_FileName, "CFSInfoPrivate::existsCS")) {
        q->lastErrorString();
        *ok = false;
        return false;
    }
    const QString absolute = CFSHelper::nativeAbsoluteFilePath(m_FileName);
    const QByteArray native = QFile::encodeName(absolute);
    struct stat st;
    errno = 0;
    // lstat does not follow a final link, so a dangling link counts as existing. On a
    // case-insensitive volume success proves only that some spelling of the name exists.
    if (::lstat(native.constData(), &st) != 0) {
        // A missing entry, or a parent that is not a folder, is a definite no, so the answer is
        // reported as certain.
        if (errno == ENOENT || errno == ENOTDIR) {
            *ok = true;
            return false;
        }
        {
            const QString fsErrorText = q->lastErrorString();
            LOG_CRITICAL << "CFSInfoPrivate::existsCS" << fsErrorText << m_FileName;
        }
        *ok = false;
        return false;
    }
    bool volumeOk = false;
    if (!CFSHelper::isCaseInsensitiveVolume(m_FileName, &volumeOk)) {
        *ok = volumeOk;
        if (!volumeOk)
            q->lastErrorString();
        return volumeOk; // a case-sensitive volume found exactly this name
    }
    // The volume finds names in any case: every component on such a volume must
    // appear in its parent's listing with exactly this case.
    CPath entry(absolute);
    // Walks from the entry up to the root, checking one name per step. For "/mnt/usb/photos/a.jpg"
    // on a vfat volume mounted at /mnt/usb that holds "Photos", "a.jpg" matches first, then
    // "photos" is not in the listing and the answer is a certain no. Parents on case-sensitive
    // volumes are not listed, as lstat already matched those names exactly.
    while (entry.hasParent()) {
        const CPath parent = entry.parent();
        bool parentOk = false;
        if (CFSHelper::isCaseInsensitiveVolume(parent, &parentOk)) {
            const int found = fsInfoFolderHoldsExactName(parent.toString(), entry.lastComponent());
            if (found < 0) {
                {
                    const QString fsErrorText = q->lastErrorString();
                    LOG_CRITICAL << "CFSInfoPrivate::existsCS" << fsErrorText << parent;
                }
                *ok = false;
                return false;
            }
            if (found == 0) {
                *ok = true;
                return false;
            }
        } else if (!parentOk) {
            *ok = false;
            return false;
        }
        entry = parent;
    }
    *ok = true;
    return true;
}

CFSInfo::CFSInfo()
    : d_Info(new CFSInfoPrivate(this))
{ }

CFSInfo::CFSInfo(const CPath& fileName)
    : d_Info(new CFSInfoPrivate(this))
{
    d_Info->m_FileName = fileName;
}

CFSInfo::~CFSInfo()
{
    // The private object belongs to this instance alone; copying is disabled, so it is deleted
    // once.
    delete d_Info;
}

CFSInfo::Attributes CFSInfo::getAttributes(bool* supported)
{
    KX_ASSERT_TEXT(!d_Info->m_FileName.isEmpty(), "!m_FileName.isEmpty()");
    if (d_Info->m_FileName.isEmpty())
        return {};
    return d_Info->getAttributes(supported);
}

bool CFSInfo::setAttributes(Attributes attributes)
{
    KX_ASSERT_TEXT(!d_Info->m_FileName.isEmpty(), "!m_FileName.isEmpty()");
    if (d_Info->m_FileName.isEmpty())
        return false;
    return d_Info->setAttributes(attributes);
}

bool CFSInfo::attributesMatch(Attributes stored)
{
    bool supported = true;
    // A volume without attribute support counts as a match whatever is stored, so missing support
    // alone does not show up as a difference.
    const Attributes current = getAttributes(&supported);
    return !supported || current == stored;
}

bool CFSInfo::setTimeStamps(const QDateTime& created, const QDateTime& lastModified, const QDateTime& lastAccessed)
{
    KX_ASSERT_TEXT(!d_Info->m_FileName.isEmpty(), "!m_FileName.isEmpty()");
    if (d_Info->m_FileName.isEmpty())
        return false;
    return d_Info->setTimeStamps(created, lastModified, lastAccessed);
}

bool CFSInfo::setCreationTime(const QDateTime& created)
{
    // The two invalid times leave modification and access alone; an invalid creation time makes
    // all three invalid and the result false.
    return setTimeStamps(created, QDateTime(), QDateTime());
}

QDateTime CFSInfo::getCreationTime()
{
    KX_ASSERT_TEXT(!d_Info->m_FileName.isEmpty(), "!m_FileName.isEmpty()");
    if (d_Info->m_FileName.isEmpty())
        return QDateTime();
    return CFSHelper::creationTime(d_Info->m_FileName);
}

bool CFSInfo::existsCS(bool* ok)
{
    KX_ASSERT_TEXT(!d_Info->m_FileName.isEmpty(), "!m_FileName.isEmpty()");
    if (d_Info->m_FileName.isEmpty())
        return false;
    return d_Info->existsCS(ok);
}

CFSInfo::Attributes CFSInfo::attributesFromWord(quint32 word)
{
    // The flag values differ from the word's bits, so a cast would not do: 0x1 becomes ReadOnly
    // (2) and 0x2 becomes Hidden (1). Other bits are dropped, so 0x23 gives Hidden and ReadOnly.
    Attributes result;
    if (word & CFSHelper::AttrHidden)
        result |= Hidden;
    if (word & CFSHelper::AttrReadOnly)
        result |= ReadOnly;
    if (word & CFSHelper::AttrSystem)
        result |= System;
    return result;
}

void CFSInfo::setInfoFileName(const CPath& fileName)
{
    // Nothing about the previous entry is cached here, so the next call works on the new path.
    d_Info->m_FileName = fileName;
}

CPath CFSInfo::infoFileName() const
{
    return d_Info->m_FileName;
}

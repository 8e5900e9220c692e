#pragma once

#include <QDateTime>
#include <QFlags>

#include "CFSErrorInfo.h"
#include "CPath.h"

class CFSInfoPrivate;

// The questions about one entry that Qt does not answer the way the engine
// needs: its Hidden, ReadOnly and System attributes, its time stamps (written),
// and whether it exists with exactly the letter case of the path.
class CFSInfo : public CFSErrorInfo
{
public:
    enum Attribute { Hidden = 1, ReadOnly = 2, System = 4 };
    Q_DECLARE_FLAGS(Attributes, Attribute)

    CFSInfo();
    explicit CFSInfo(const CPath& fileName);
    ~CFSInfo() override;

    // 0 when the entry cannot be read. *supported is false where the volume
    // keeps no attributes (they then count as equal to whatever is stored).
    Attributes getAttributes(bool* supported = nullptr);
    bool setAttributes(Attributes attributes);
    // True when the entry's attributes equal the given ones, or when its volume
    // cannot keep attributes at all (absence is never a change by itself).
    bool attributesMatch(Attributes stored);

    // An invalid time leaves that time unchanged; all three invalid is false.
    bool setTimeStamps(const QDateTime& created, const QDateTime& lastModified, const QDateTime& lastAccessed);
    bool setCreationTime(const QDateTime& created);
    // The creation time this client stored, else the birth time, else the
    // last-modification time.
    QDateTime getCreationTime();

    // Whether the entry exists with exactly this case; *ok tells whether the
    // answer is certain.
    bool existsCS(bool* ok);

    // Maps between the engine's flags and the Windows attribute word.
    static Attributes attributesFromWord(quint32 word);

protected:
    void setInfoFileName(const CPath& fileName);
    CPath infoFileName() const;

private:
    Q_DISABLE_COPY(CFSInfo)
    CFSInfoPrivate* const d_Info;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CFSInfo::Attributes)

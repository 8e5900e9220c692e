#pragma once

#include <QDataStream>

#include "CStreamer.h"
#include "snapshots/CSnapshotDataAttribute.h"
#include "snapshots/CSnapshotDataType.h"
#include "snapshots/CSnapshotDataWrapper.h"

// One record of a snapshot file: a record type and typed attributes. Records
// follow one another in the file with no header; the end of the data reads as
// SDT_EndOfStream. The embedded views always point to the record that holds
// them, also after copying and assignment.
class CSnapshotData : public CStreamer<CSnapshotDataAttribute, CSnapshotDataAttributeBase::SnapshotDataAttributeKey>,
                      public CSnapshotDataType
{
public:
    using Key = CSnapshotDataAttributeBase::SnapshotDataAttributeKey;

    explicit CSnapshotData(SnapshotDataType type = SDT_EndOfStream);
    CSnapshotData(const CSnapshotData& other);
    CSnapshotData& operator=(const CSnapshotData& other);
    ~CSnapshotData() override;

    bool isValidValueType(int key, int typeId) const override;

    quint32 getType() const { return m_Type; }
    // Types 1 to 11 and 10001.
    bool hasValidType() const { return isValidSnapshotDataType(m_Type); }

    // Writes the record; false when a value cannot be written (the stream then
    // holds a partial record).
    bool store(QDataStream& stream);
    // Reads one record; the outcome is the type afterwards: a valid type,
    // SDT_Ignore, SDT_EndOfStream, SDT_Upgrade or SDT_Corrupted. Every length
    // and count in the data is checked against the bytes left before anything
    // is allocated.
    void load(QDataStream& stream);

    CSnapshotAddressData address{this};
    CSnapshotUserData user{this};
    CSnapshotDeviceData device{this};
    CSnapshotUserMetaData userMeta{this};
    CSnapshotFileData file{this};
    CSnapshotVersionData version{this};
    CSnapshotPublishedVersionData publishedVersion{this};
    CSnapshotCommentData comment{this};
    CSnapshotHistoryData history{this};
    CSnapshotSpaceData space{this};
    CSnapshotSpaceMetaData spaceMeta{this};

private:
    quint32 loadRecord(QDataStream& stream);

    quint32 m_Type;
};

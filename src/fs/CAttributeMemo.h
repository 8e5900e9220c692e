#pragma once

#include <unordered_map>

#include <QMutex>
#include <QtGlobal>

// What the last scans read of entries' own extended attributes, by entry
// (device and inode) and the change time the entry had then. Setting or
// removing an attribute moves the change time, and nothing can set it back,
// so an entry whose change time is the remembered one still carries the
// remembered attributes: a scan takes them from here instead of asking the
// file system again. Only values whose change time lay well before the read
// are kept: a change within the same clock tick as the one remembered could
// otherwise leave the change time as it was.
class CAttributeMemo
{
public:
    struct Key
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Key& other) const { return device == other.device && inode == other.inode; }
    };
    struct Attributes
    {
        bool kept = true;          // false where the volume keeps no user attributes
        quint32 attributeWord = 0; // 0 when none is stored
        bool hasCreated = false;   // a creation time is stored
        qint64 createdMs = 0;
    };

    // How far a change time must lie before the read for its values to be kept.
    static constexpr qint64 kSettledNs = 2'000'000'000;
    // Entries remembered at most; beyond that the memo starts again.
    static constexpr size_t kMaxEntries = 1'000'000;

    static CAttributeMemo& instance();

    // The attributes read while the entry had this change time.
    bool find(const Key& key, qint64 changeTimeNs, Attributes* attributes) const;
    // Keeps what was read at readStartNs (wall clock, taken before the
    // read) of an entry with this change time; forgets the entry when its
    // change time is too recent to be trusted.
    void remember(const Key& key, qint64 changeTimeNs, qint64 readStartNs, const Attributes& attributes);
    void clear();
    size_t size() const;

private:
    struct KeyHash
    {
        size_t operator()(const Key& key) const { return size_t(key.inode * 0x9E3779B97F4A7C15ull ^ key.device); }
    };
    struct Entry
    {
        qint64 changeTimeNs = 0;
        Attributes attributes;
    };

    mutable QMutex m_Mutex;
    std::unordered_map<Key, Entry, KeyHash> m_Entries;
};

#pragma once

#include <QVariant>

// What a fetch request and its result share: the kind of fetch and the
// subject of the list (for example the file whose versions are listed; null
// for lists without one).
class CFetchInfo
{
public:
    enum FetchType { NoFetch = 0, FullFetch = 1, PartialFetch = 2 };

    CFetchInfo() = default;
    explicit CFetchInfo(FetchType fetchType, const QVariant& key = QVariant())
        : m_FetchType(fetchType)
        , m_Key(key)
    { }
    virtual ~CFetchInfo() = default;
    CFetchInfo(const CFetchInfo&) = default;
    CFetchInfo& operator=(const CFetchInfo&) = default;

    virtual bool isValid() const { return m_FetchType != NoFetch; }

    FetchType fetchType() const { return m_FetchType; }
    QVariant key() const { return m_Key; }
    void setKey(const QVariant& key) { m_Key = key; }

private:
    FetchType m_FetchType = NoFetch;
    QVariant m_Key;
};

#pragma once

#include <QList>
#include <QReadWriteLock>
#include <QRegExp>
#include <QString>

#include "CPath.h"

// One compression rule: zip-entry parameters in zlib's terms for the files
// whose full path matches a wildcard pattern.
class CFilterItem
{
public:
    CFilterItem();
    CFilterItem(const CFilterItem& other);
    CFilterItem& operator=(const CFilterItem& other);
    virtual ~CFilterItem();

    // Parses "name=value;...:pattern"; false (with a warning) for a bad line.
    bool setFilter(const QString& line);
    QString pattern() const { return m_Filter.pattern(); }
    // Whether the whole path text matches; safe while other threads match the
    // same rule, since it works on a copy of the matcher.
    bool matches(const QString& path) const;

    // Rules are the same when their pattern texts are.
    bool operator==(const CFilterItem& other) const { return pattern() == other.pattern(); }

    QString m_Line;
    QRegExp m_Filter;
    int level = -1;
    int windowbits = -15;
    int memlevel = 8;
    int strategy = 0;
};

// The compression rules of version packages, read once from the rules file
// and looked up by the archiving threads.
class CCompressionFilter
{
public:
    CCompressionFilter();
    virtual ~CCompressionFilter();

    // Reads the rules file; false (rules unchanged) when it cannot be opened.
    bool load(const CPath& path);
    // The first rule, in file order, that matches the file's whole path.
    bool lookup(const CPath& path, CFilterItem& item) const;

    int size() const;

private:
    mutable QReadWriteLock m_Lock; // guards m_Items
    QList<CFilterItem> m_Items;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "misc/CTransferPath.h"

// Reading of WebDAV PROPFIND answers and of the names in a Space log. The
// answers come from the server and are untrusted: they are bounded in size,
// a document type declaration fails them (no entity is ever expanded), and
// only the fields asked for are read.
class CDAVListing
{
public:
    // The largest answer that is read at all.
    static constexpr int kMaxAnswerBytes = 8 * 1024 * 1024;
    // Elements nested deeper than this fail the answer: the reader's memory
    // grows with the depth, and a listing needs a handful of levels.
    static constexpr int kMaxDepth = 32;

    // The texts of the elements at that path of local names from the root
    // (any namespace), in document order. False on an oversize, malformed or
    // DTD-carrying answer.
    static bool readTexts(const QByteArray& answer, const QStringList& elementPath, QStringList* texts,
        QString* error = nullptr);

    // The entries of a depth-1 listing relative to the listed collection,
    // which is the first href. False when the answer cannot be read or
    // names no collection.
    static bool parseListDirContent(const QByteArray& answer, QList<CTransferPath>* entries);

    // An entry of a depth-1 listing with what tells whether it changed: the
    // entity tag (empty when the server gives none) and the length (-1 when
    // unknown).
    struct CListedEntry
    {
        CTransferPath path;
        QString entityTag;
        qint64 length = -1;
    };
    // As parseListDirContent, with each entry's entity tag and length.
    static bool parseListing(const QByteArray& answer, QList<CListedEntry>* entries);
    // Whether two entity tags name the same content (weak comparison: a
    // "W/" prefix does not count); an empty tag matches nothing.
    static bool sameEntityTag(const QString& a, const QString& b);

    // The length of a depth-0 answer's getcontentlength: only a non-negative
    // decimal counts; otherwise the length is unknown (false).
    static bool parseContentLength(const QByteArray& answer, qint64* length);

    // "12L" and "12M" are 12; anything else, or a number beyond 32 bits, is
    // no index.
    static uint parseLogIndex(const QString& name, bool* ok);
    // The indices among the last segments of the paths, in listing order.
    static QList<uint> getLogIndices(const QList<CTransferPath>& paths);
    // The page and message numbers of ".../<page>L/<offset>M"; false when
    // the path does not end so.
    static bool getPageAndMessage(const CTransferPath& path, uint* page, uint* message);
    // The smallest number from start on that the ascending list lacks.
    static quint64 firstFreeIndex(const QList<uint>& sortedIndices, quint64 start);
};

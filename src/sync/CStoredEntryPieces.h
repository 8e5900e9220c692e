#pragma once

#include <vector>

#include <QtGlobal>

// Where the content of a zip entry lies in its package file when the entry
// keeps it as it is: in one piece when the entry is stored, in the stored
// blocks of its deflate stream when it was deflated at level 0 (as content
// that does not compress goes in). An entry with compressed blocks has no
// such pieces. Only the block headers are read; the content is not looked at.
class CStoredEntryPieces
{
public:
    struct Piece
    {
        qint64 offset = 0; // in the package file
        qint64 length = 0;
    };

    // Reads the pieces of the entry whose data starts at offset in the file
    // (method, compressed and uncompressed size as its header gives them).
    // False when the content is compressed, the headers are not sound or the
    // pieces do not add up to the size; pieces() is then empty.
    bool read(int fd, qint64 offset, int method, qint64 compressedSize, qint64 size);
    const std::vector<Piece>& pieces() const { return m_Pieces; }

private:
    // The stored blocks of a deflate stream of compressedSize bytes.
    bool readDeflateBlocks(int fd, qint64 offset, qint64 compressedSize, qint64 size);

    std::vector<Piece> m_Pieces;
};

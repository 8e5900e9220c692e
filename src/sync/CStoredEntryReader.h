#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class CPackageReadDevice;
class QuaZip;

// Reads the current entry of an open package straight from the package file
// when the entry keeps its content as it is: stored (method 0), or deflated
// into stored blocks only, which is how the archiver writes a file that does
// not compress (level 0). The zip library would pass such content through
// buffers of its own and a byte loop or inflate; here it is read in large
// pieces and handed to the caller's sink a piece at a time, the 5-byte block
// headers left out, with the CRC-32 worked out over the same bytes.
//
// Every length comes from the file and is checked: the data must lie within
// the file, the blocks (lengths and their complements, the final flag) must
// make up exactly the entry's declared sizes before a byte is handed on, and
// the CRC-32 is compared at the end, as the zip library compares it. Entries
// of any other kind (compressed blocks, encryption, bytes after the last
// block, an entry the zip library cannot open) are left to the zip library,
// which then reads or refuses them as it always did.
class CStoredEntryReader
{
public:
    enum class Result {
        eRead,       // all of the content went to the sink; its size and CRC-32 are the entry's
        eNotStored,  // nothing was handed on: the entry is for the zip library to read
        eDamaged,    // the entry's sizes, blocks or CRC-32 do not hold, or it lies past the end
        eReadFailed, // the package file could not be read
        eRefused     // the sink refused a piece
    };
    // Takes the content in order, a piece at a time; false stops the read.
    using Sink = std::function<bool(const char* data, qint64 size)>;

    // The bytes read from the file at once.
    static constexpr qint64 kPiece = qint64(4) << 20;

    // zip reads the package through package; both stay the caller's. The
    // buffer of one piece is kept for the next entry.
    CStoredEntryReader(QuaZip* zip, CPackageReadDevice* package, qint64 piece = kPiece);
    CStoredEntryReader(const CStoredEntryReader&) = delete;
    CStoredEntryReader& operator=(const CStoredEntryReader&) = delete;

    // Reads the zip's current entry into the sink.
    Result read(const Sink& sink);
    // The entry's declared size, once read() found an entry it can read.
    qint64 size() const { return m_Size; }
    // What was wrong with the entry (for the log).
    QString why() const { return m_Why; }

private:
    // The entry's data in the file and its declared sizes and CRC-32.
    Result locate();
    // Walks the blocks of a deflated entry; while handing on (m_Sink set)
    // passes their content on, else only checks them.
    Result walkBlocks(std::uint32_t* crc);
    // Gathers count bytes at at for the sink, loading pieces as needed.
    Result pass(qint64 at, qint64 count, std::uint32_t* crc);
    // All of the content to the sink.
    Result handOnContent(std::uint32_t* crc);
    // The 5 bytes of a block header at at: from the loaded piece, or from
    // the file (a new piece while handing on).
    Result header(qint64 at, unsigned char* bytes);
    // Loads the piece of the entry's data that starts at at, after handing
    // on what the buffer gathered.
    Result load(qint64 at);
    // Hands the gathered content to the sink.
    Result handOn();
    Result damaged(const QString& why);

    QuaZip* m_Zip;
    CPackageReadDevice* m_Package;
    qint64 m_Piece;
    QByteArray m_Buffer;
    qint64 m_Loaded = 0;   // the file offset of the loaded piece
    qint64 m_LoadedSize = 0;
    qint64 m_Gathered = 0; // content at the front of the buffer, not yet handed on
    const Sink* m_Sink = nullptr; // while handing on
    qint64 m_Start = 0;    // the entry's data in the file
    qint64 m_End = 0;
    qint64 m_Size = 0;     // the content's declared size
    std::uint32_t m_Crc = 0;
    bool m_Blocks = false; // deflated into stored blocks (else stored)
    QString m_Why;
};

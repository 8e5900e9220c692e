#pragma once

#include <QtGlobal>

// Copies a range of one open file to another inside the kernel, so that the
// bytes never pass through this process (on file systems that share extents
// they may not even be copied). Only a way to save work: where the call is
// missing or refuses these files, the caller copies them another way.
class CFileRangeCopy
{
public:
    // Copies length bytes of in, from offset on, to out at out's current
    // position, which moves on by what was written (in's own position is left
    // alone). False when not all of them could be copied: errno tells why, and
    // whatever was written to out is the caller's to drop.
    static bool copy(int in, qint64 offset, int out, qint64 length);
};

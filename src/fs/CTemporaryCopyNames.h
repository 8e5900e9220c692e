#pragma once

#include <QByteArray>

// The temporary names under which this process writes copies right now
// (where a volume has no unnamed files, see CFile::temporaryCopyName). A name
// is claimed before its file is created and released once the copy is
// renamed or removed, so a file of that form whose name nobody claims was
// left by an earlier run: the scanner removes it at once instead of waiting
// for it to grow old.
class CTemporaryCopyNames
{
public:
    // Holds the claim on one leaf name while it lives.
    class Claim
    {
    public:
        Claim() = default;
        explicit Claim(const QByteArray& leaf);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;

    private:
        QByteArray m_Leaf;
    };

    // Whether a copy in this process is written under the leaf name.
    static bool isClaimed(const QByteArray& leaf);
};

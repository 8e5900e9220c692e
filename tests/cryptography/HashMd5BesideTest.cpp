#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QByteArray>

#include "cryptography/CHash.h"
#include "cryptography/CHashMd5Beside.h"

namespace {

// A copier's use of the digest: two buffers in turn, each filled with the
// next piece as soon as the digest allows, the digest taken at the end and
// again for a second stream. Pieces of uneven lengths.
TEST(HashMd5Beside, PiecesInTurnGiveTheDigestOfTheWhole)
{
    const int pieceSize = 65536 + 13;
    QByteArray whole;
    for (int i = 0; i < 40 * pieceSize; ++i)
        whole.append(char((i * 131 + i / 7) & 0xFF));
    {
        CHashMd5Beside digest;
        for (int round = 0; round < 2; ++round) {
            std::vector<QByteArray> buffers(2, QByteArray(pieceSize, Qt::Uninitialized));
            std::size_t current = 0;
            for (int offset = 0; offset < whole.size();) {
                const int length = qMin(pieceSize - (offset / pieceSize) % 3, whole.size() - offset);
                QByteArray& buffer = buffers[current];
                // Overwritten in place: a digest running late would see it.
                memcpy(buffer.data(), whole.constData() + offset, size_t(length));
                digest.add(buffer.constData(), std::size_t(length));
                offset += length;
                current = (current + 1) % buffers.size();
            }
            EXPECT_EQ(digest.result(), CHash::md5(whole)) << round;
        }
        // Pieces digested here and handed over mix in order.
        digest.addHere(whole.constData(), 100);
        digest.add(whole.constData() + 100, 1000);
        digest.addHere(whole.constData() + 1100, 10);
        EXPECT_EQ(digest.result(), CHash::md5(whole.left(1110)));
        // Nothing handed over: the digest of no data.
        EXPECT_EQ(digest.result(), CHash::md5(QByteArray()));
    }
}

// Destroyed with pieces still waiting: it waits for them before the caller's
// buffers go.
TEST(HashMd5Beside, DestroyedWithPiecesPendingWaitsForThem)
{
    for (int i = 0; i < 20; ++i) {
        const QByteArray buffer(1 << 20, char(i));
        CHashMd5Beside digest;
        digest.add(buffer.constData(), std::size_t(buffer.size()));
    }
}

} // namespace

#include "cryptography/CHash.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "CBasicThread.h"
#include "CAssertText.h"
#include "CGlobal.h"

namespace {

std::atomic<bool> s_CHashRandomSeeded {false};

// Fetched once: an implicit fetch on every digest costs more than hashing a
// small event record.
const EVP_MD* chashMd5()
{
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return md ? md : EVP_md5();
}

const EVP_MD* chashSha256()
{
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md ? md : EVP_sha256();
}

QByteArray chashDigest(const EVP_MD* md, const void* data, std::size_t length, int size)
{
    QByteArray result(size, Qt::Uninitialized);
    unsigned int written = 0;
    if (EVP_Digest(data, length, reinterpret_cast<unsigned char*>(result.data()), &written, md, nullptr) != 1
        || int(written) != size) {
        // Only an exhausted heap gets here; the caller would hash garbage otherwise.
        LOG_FATAL(QStringLiteral("OpenSSL digest failed"));
    }
    return result;
}

void chashInitContext(EVP_MD_CTX*& context, const EVP_MD* md)
{
    if (!context)
        context = EVP_MD_CTX_new();
    if (!context || EVP_DigestInit_ex(context, md, nullptr) != 1)
        LOG_FATAL(QStringLiteral("OpenSSL digest context cannot be created"));
}

void chashUpdateContext(EVP_MD_CTX* context, const void* data, std::size_t length)
{
    if (length > 0)
        EVP_DigestUpdate(context, data, length);
}

QByteArray chashFinalContext(EVP_MD_CTX* context, unsigned char* room, int size)
{
    unsigned int written = 0;
    EVP_DigestFinal_ex(context, room, &written);
    KX_ASSERT(int(written) == size);
    return QByteArray(reinterpret_cast<const char*>(room), size);
}

void chashMix(const unsigned char* buffer, int length)
{
    RAND_seed(buffer, length);
}

} // namespace

CHashMd5Context::CHashMd5Context()
{
    chashInitContext(m_Context, chashMd5());
}

CHashMd5Context::~CHashMd5Context()
{
    EVP_MD_CTX_free(m_Context);
}

void CHashMd5Context::reset()
{
    chashInitContext(m_Context, chashMd5());
}

void CHashMd5Context::update(const void* data, std::size_t length)
{
    chashUpdateContext(m_Context, data, length);
}

CHashSha256Context::CHashSha256Context()
{
    chashInitContext(m_Context, chashSha256());
}

CHashSha256Context::~CHashSha256Context()
{
    EVP_MD_CTX_free(m_Context);
}

void CHashSha256Context::reset()
{
    chashInitContext(m_Context, chashSha256());
}

void CHashSha256Context::update(const void* data, std::size_t length)
{
    chashUpdateContext(m_Context, data, length);
}

QByteArray CHash::md5(const QByteArray& data)
{
    return chashDigest(chashMd5(), data.constData(), std::size_t(data.size()), 16);
}

QByteArray CHash::md5(const QString& text)
{
    return md5(text.toUtf8());
}

QByteArray CHash::sha256(const QByteArray& data)
{
    return chashDigest(chashSha256(), data.constData(), std::size_t(data.size()), 32);
}

QByteArray CHash::sha256(const QString& text)
{
    return sha256(text.toUtf8());
}

void CHash::md5Update(CHashMd5Context& context, const QByteArray& data)
{
    context.update(data.constData(), std::size_t(data.size()));
}

void CHash::md5Update(CHashMd5Context& context, const QString& text)
{
    md5Update(context, text.toUtf8());
}

QByteArray CHash::md5Final(CHashMd5Context& context)
{
    return chashFinalContext(context.m_Context, context.m_Digest, 16);
}

void CHash::sha256Update(CHashSha256Context& context, const QByteArray& data)
{
    context.update(data.constData(), std::size_t(data.size()));
}

void CHash::sha256Update(CHashSha256Context& context, const QString& text)
{
    sha256Update(context, text.toUtf8());
}

QByteArray CHash::sha256Final(CHashSha256Context& context)
{
    return chashFinalContext(context.m_Context, context.m_Digest, 32);
}

QByteArray CHash::randomBytes(int n)
{
    if (n <= 0)
        return QByteArray();
    if (!isRandomSeeded()) {
        // OpenSSL seeds itself from the system, so the bytes are sound either
        // way; the early use is a fault of the start-up order worth seeing.
        LOG_CRITICAL << "random generator used before seeding; seeding now";
        seedRandom(0);
    }
    QByteArray result(n, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(result.data()), n) != 1)
        LOG_FATAL(QStringLiteral("The random generator failed; no keys or identifiers can be made."));
    return result;
}

bool CHash::hashFile(const QString& path, QByteArray& digest)
{
    CHashMd5Context context;
    QFile file(path);
    if (!file.exists()) {
        LOG_CRITICAL << "File does not exist:" << path;
        return false;
    }
    const qint64 size = file.size();
    if (size == 0) {
        digest = md5Final(context);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "failed to open file:" << path << file.errorString();
        return false;
    }
    // One buffer for the whole file keeps the memory bounded and the loop free
    // of allocations.
    std::vector<char> buffer(std::size_t(qMin(size, HashFileChunkSize)));
    qint64 done = 0;
    bool running = CBasicThread::currentThreadIsRunning();
    while (done < size && running) {
        const qint64 read = file.read(buffer.data(), qint64(buffer.size()));
        KX_ASSERT_TEXT(read > 0, "data.length() != 0");
        if (read <= 0) {
            file.close();
            return false;
        }
        context.update(buffer.data(), std::size_t(read));
        done += read;
        running = CBasicThread::currentThreadIsRunning();
    }
    file.close();
    if (!running)
        return false;
    digest = md5Final(context);
    return true;
}

quint32 randomUInt32()
{
    const QByteArray bytes = CHash::randomBytes(4);
    return qFromBigEndian<quint32>(bytes.constData());
}

void seedRandom(unsigned int seed)
{
    if (s_CHashRandomSeeded.exchange(true))
        return;
    RAND_poll();
    unsigned char buffer[1000] = {};
    chashMix(buffer, int(sizeof(buffer)));
    std::srand(seed != 0 ? seed : unsigned(std::time(nullptr)));
    for (int i = 0; i < 500; ++i) {
        const int value = std::rand();
        buffer[2 * i] = static_cast<unsigned char>(value & 0xff);
        buffer[2 * i + 1] = static_cast<unsigned char>((value >> 8) & 0xff);
    }
    chashMix(buffer, int(sizeof(buffer)));
}

bool isRandomSeeded()
{
    return s_CHashRandomSeeded.load();
}

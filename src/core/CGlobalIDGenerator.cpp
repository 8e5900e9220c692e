#include "core/CGlobalIDGenerator.h"

#include <atomic>
#include <cstring>

#include <QDateTime>
#include <QMutexLocker>

#include "CGlobal.h"
#include "core/ILoginDeviceHook.h"
#include "cryptography/CHash.h"

namespace {

const char s_GlobalIDAlphabet[] = "0123456789ABCDEFGHXJKYMNZPQRSTUV";

std::atomic<CGlobalIDGenerator*> s_GlobalIDGeneratorInstance {nullptr};
QMutex s_GlobalIDGeneratorInstanceMutex;

} // namespace

CGlobalIDGenerator::CGlobalIDGenerator() = default;

CGlobalIDGenerator::~CGlobalIDGenerator() = default;

CGlobalIDGenerator* CGlobalIDGenerator::instance()
{
    CGlobalIDGenerator* generator = s_GlobalIDGeneratorInstance.load(std::memory_order_acquire);
    if (generator)
        return generator;
    QMutexLocker locker(&s_GlobalIDGeneratorInstanceMutex);
    generator = s_GlobalIDGeneratorInstance.load(std::memory_order_acquire);
    if (!generator) {
        generator = new CGlobalIDGenerator();
        s_GlobalIDGeneratorInstance.store(generator, std::memory_order_release);
    }
    return generator;
}

QByteArray CGlobalIDGenerator::generate()
{
    QMutexLocker locker(&m_Mutex);
    const quint32 random = randomUInt32();
    const quint32 device = quint32(quint64(ILoginDeviceHook::hook()->loginDeviceID()) & 0xffffffffu);
    const quint64 micros = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000u;
    if (m_Counter == 0)
        m_Counter = randomUInt32();
    const quint32 counter = m_Counter++;

    QByteArray bits;
    bits.reserve(20);
    bits += uintToBytes(random);
    bits += uintToBytes(device);
    bits += uintToBytes(quint32(micros >> 32));
    bits += uintToBytes(quint32(micros & 0xffffffffu));
    bits += uintToBytes(counter);

    const QString globalID = toBase32(bits);
    if (globalID.size() != 32) {
        ::kxPrintAssert("global_id.size() == 32", __FILE__, __LINE__);
        return QByteArray();
    }
    return globalID.toLatin1();
}

QByteArray CGlobalIDGenerator::uintToBytes(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QString CGlobalIDGenerator::toBase32(const QByteArray& bits)
{
    if ((bits.length() % 5) != 0)
        ::kxPrintAssert("(bits.length() % 5) == 0", __FILE__, __LINE__);
    QString text;
    text.reserve((bits.length() + 4) / 5 * 8);
    for (int offset = 0; offset < bits.length(); offset += 5) {
        quint64 group = 0;
        for (int i = 0; i < 5; ++i) {
            const int index = offset + i;
            group = (group << 8) | (index < bits.length() ? quint8(bits.at(index)) : 0u);
        }
        for (int shift = 35; shift >= 0; shift -= 5)
            text += QLatin1Char(s_GlobalIDAlphabet[(group >> shift) & 0x1f]);
    }
    return text;
}

bool CGlobalIDGenerator::isGlobalIDText(const QString& text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0 || u > 0x7f || !std::strchr(s_GlobalIDAlphabet, int(u)))
            return false;
    }
    return true;
}

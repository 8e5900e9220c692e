// Local key store: numbering, lookups, install and export, message
// routing, removal, and the file under concurrent threads and processes.
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include "../common/QmTestChild.h"
#include "../common/QmTestUtil.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"

namespace {

// Drives XRGMStore on real key files in temporary directories. A store works through an XRGMCache,
// which knows the file and holds its entries; initialize() has to come before other calls on a
// cache. Results are checked in the cache, in the raw file and through a second cache that reads
// the file afresh, which shows what was really saved. In these tests an entry found in the cache
// is given back with release() once it has been looked at. The process tests start the Writer test
// as a child and pass it file, count and name prefix in environment variables.
const char s_KeyStoreChildEnv[] = "QM_KEYSTORE_CHILD_FILE";

// Gives each test an empty directory and a cache that points at a file not yet there. Members are
// destroyed in reverse order, so the cache goes before the directory that holds its file.
struct KeyStoreFixture
{
    QmTestDir dir;
    QString file;
    XRGMCache cache;

    KeyStoreFixture()
    {
        file = dir.filePath(QStringLiteral("XRGM.Keys"));
        cache.setFilePath(CPath(file));
    }
};

std::string keyStoreText(const CSVarbin& buffer)
{
    return std::string(buffer.chars(), buffer.length());
}

int keyStoreRecordCount(const QString& file)
{
    // A record written by the store ends in ";\r\n". Line breaks inside the Base64 key do not
    // count, because ';' is not in that alphabet. Records ending in a bare LF are not counted
    // either.
    return qmReadFile(file).count(";\r\n");
}

// A private RSA block made outside the store, for installs.
const std::string& keyStoreRsaPrivateBlock(const char* device)
{
    // The first block made is kept for the whole run and returned by later calls, so callers use
    // the same device name, "Phone". If generation fails the block stays empty, which callers
    // check, and the next call tries again.
    static std::string block;
    if (block.empty()) {
        CSAsymKey key;
        CSVarchar text;
        // installPrivateKey() is given no pass phrase, so the block has to be made with the key
        // store's own.
        if (key.generate(CSAsymKey::KindRSA, 1024, "9#", device)
            && key.privateBlock(CSBaseKey::keyStorePassPhrase(), text))
            block = text.text();
    }
    return block;
}

} // namespace

TEST(KeyStore, NotInitialized)
{
    KeyStoreFixture f;
    XRGMStore store(&f.cache);
    // Without initialize() the store refuses to make a key and says so through its own error
    // record.
    EXPECT_FALSE(store.createKey("dev"));
    EXPECT_EQ(store.error().code(), -29737);
    EXPECT_STREQ(store.error().message(), "XRGM not initialized");
}

TEST(KeyStore, GenerateNumbersAndReload)
{
    KeyStoreFixture f;
    XRGMStore store(&f.cache);
    ASSERT_TRUE(store.initialize()) << store.error().message();
    ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "Device")) << store.error().message();
    // Names are found without regard to case: "device" finds "Device". Keys of KindDH get version
    // 1000.
    XRGMCacheEntry* entry = f.cache.findKey("device", 1000);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->number, 1);
    f.cache.release();

    // Same name and version again: refused, number used up.
    EXPECT_FALSE(store.generateKey(CSAsymKey::KindDH, 256, "Device"));
    EXPECT_STREQ(store.error().message(), "Key 'Device', version 1000, already exists");
    ASSERT_TRUE(store.createKey("Device")) << store.error().message();
    entry = f.cache.findNewest("Device");
    ASSERT_NE(entry, nullptr);
    // The first key took 1 and the refused attempt 2, so this one is 3. createKey() makes version
    // 2000, which counts as newer than 1000.
    EXPECT_EQ(entry->number, 3);
    EXPECT_EQ(entry->version, 2000);
    f.cache.release();

    const QByteArray content = qmReadFile(f.file);
    EXPECT_TRUE(content.startsWith("1;Device;"));
    EXPECT_TRUE(content.contains("\r\n3;Device;"));
    // Number 2 left no record behind, so the file goes from 1 straight to 3.
    EXPECT_EQ(keyStoreRecordCount(f.file), 2);

    // Another cache reads the same entries; the key code routes messages.
    XRGMCache other;
    other.setFilePath(CPath(f.file));
    XRGMStore otherStore(&other);
    ASSERT_TRUE(otherStore.initialize());
    // The highest number is read from the records and not counted: two records, yet 3.
    EXPECT_EQ(other.highestNumber(), 3);
    CSVarchar message;
    ASSERT_TRUE(otherStore.encryptMessage("hello", "DEVICE", message)) << otherStore.error().message();
    // Encrypting by name picks the newest key, number 3, and writes that number into the message
    // for the receiver.
    EXPECT_NE(std::string(message.text()).find("Key-Code: 3#\r\n"), std::string::npos);
    CSVarbin plain;
    // The first store never saw this message being made. It finds the private key by the key code
    // alone.
    ASSERT_TRUE(store.decryptMessage(message.text(), CSBaseKey::defaultPassPhrase(), plain))
        << store.error().message();
    EXPECT_EQ(keyStoreText(plain), "hello");

    // Large data goes to the old-style key.
    const std::string big(20000, 'b');
    ASSERT_TRUE(store.encryptMessageFor(big.data(), big.size(), "Device", CSBaseKey::defaultPassPhrase(), message));
    EXPECT_NE(std::string(message.text()).find("Key-Code: 1#\r\n"), std::string::npos);
    // With a null device name only the message can tell which key to use, here its key code 1.
    ASSERT_TRUE(store.decryptMessageWith(message.text(), nullptr, CSBaseKey::defaultPassPhrase(), plain));
    EXPECT_EQ(keyStoreText(plain), big);
}

TEST(KeyStore, DecryptKeyCodes)
{
    KeyStoreFixture f;
    XRGMStore store(&f.cache);
    ASSERT_TRUE(store.initialize());
    struct Case
    {
        const char* text;
        const char* message;
    };
    // The code is the text before '#'. It must be a positive whole number that fits an int, so
    // "7x", "-3" and "99999999999" are invalid. Plain 7 is well formed, but this store is empty,
    // so it is reported as not found. The header must match from the start of its line:
    // "X-Key-Code" does not count.
    const Case cases[] = {
        { "-----BEGIN XRGM MESSAGE-----\r\n\r\nAAAA", "Private key code not found" },
        { "-----BEGIN XRGM MESSAGE-----\r\nKey-Code: abc#\r\n\r\nAAAA", "Private key with code 'abc' invalid" },
        { "-----BEGIN XRGM MESSAGE-----\r\nKey-Code: 7x#\r\n\r\nAAAA", "Private key with code '7x' invalid" },
        { "-----BEGIN XRGM MESSAGE-----\r\nKey-Code: -3#\r\n\r\nAAAA", "Private key with code '-3' invalid" },
        { "-----BEGIN XRGM MESSAGE-----\r\nKey-Code: 99999999999#\r\n\r\nAAAA",
            "Private key with code '99999999999' invalid" },
        { "-----BEGIN XRGM MESSAGE-----\r\nKey-Code: 7#\r\n\r\nAAAA", "Private key with code '7' not found" },
        { "-----BEGIN XRGM MESSAGE-----\r\nX-Key-Code: 7#\r\n\r\nAAAA", "Private key code not found" },
    };
    for (const Case& c : cases) {
        CSVarbin plain;
        EXPECT_FALSE(store.decryptMessage(c.text, CSBaseKey::defaultPassPhrase(), plain));
        EXPECT_EQ(store.error().code(), -29734);
        EXPECT_STREQ(store.error().message(), c.message);
    }
    CSVarbin plain;
    // With a device name the key is looked up first, so the unreadable message "x" does not matter
    // here.
    EXPECT_FALSE(store.decryptMessageWith("x", "nobody", nullptr, plain));
    EXPECT_STREQ(store.error().message(), "Key 'nobody' not found");
}

TEST(KeyStore, InstallExportRemove)
{
    KeyStoreFixture f;
    XRGMStore store(&f.cache);
    ASSERT_TRUE(store.initialize());
    const std::string& privateBlock = keyStoreRsaPrivateBlock("Phone");
    ASSERT_FALSE(privateBlock.empty());

    CSVarchar device;
    // The device name is an output: it is read from the block, not given by the caller.
    ASSERT_TRUE(store.installPrivateKey(privateBlock.c_str(), device)) << store.error().message();
    EXPECT_STREQ(device.text(), "Phone");
    EXPECT_FALSE(store.installPrivateKey(privateBlock.c_str(), device));
    // A second install of the same key fails with the code for an existing key.
    EXPECT_EQ(store.error().code(), -29735);
    EXPECT_STREQ(device.text(), "Phone");

    CSVarchar first;
    CSVarchar second;
    // A non-null first argument asks for the old-style public key too. Phone has only its version
    // 2000 key so far, so the call fails; with nullptr the newer block alone is enough.
    EXPECT_FALSE(store.exportPublicKeyBlocks("Phone", &first, second));
    EXPECT_STREQ(store.error().message(), "Key 'Phone' not found");
    ASSERT_TRUE(store.exportPublicKeyBlocks("Phone", nullptr, second)) << store.error().message();
    // rfind() with position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(second.text()).rfind("-----BEGIN XRGM PUBLIC KEY BLOCK-----\r\nVersion: 2.0", 0), 0u);

    // The public block installs under its device name only, exactly.
    XRGMCache otherCache;
    QmTestDir otherDir;
    otherCache.setFilePath(CPath(otherDir.filePath(QStringLiteral("XRGM.Keys"))));
    XRGMStore other(&otherCache);
    ASSERT_TRUE(other.initialize());
    // Lookups ignore case, but an install compares the given name with the one in the block
    // exactly.
    EXPECT_FALSE(other.installKey("phone", second.text()));
    EXPECT_STREQ(other.error().message(), "Install error: 'phone' != 'Phone'");
    EXPECT_FALSE(other.installKey("Phone", "garbage"));
    ASSERT_TRUE(other.installKey("Phone", second.text())) << other.error().message();
    EXPECT_FALSE(other.installKey("Phone", second.text()));
    EXPECT_STREQ(other.error().message(), "Key 'Phone', version 2000, already exists");
    CSVarchar newest;
    ASSERT_TRUE(other.getNewestKeyBlock("Phone", newest));
    // The block comes back just as it was installed, byte for byte.
    EXPECT_STREQ(newest.text(), second.text());

    // Encrypted for the installed public key, decrypted by the owner.
    CSVarchar message;
    // This store holds only the public half, which is enough to encrypt. Reading the message takes
    // the private key in the first store.
    ASSERT_TRUE(other.encryptMessage("for the phone", "Phone", message)) << other.error().message();
    CSVarbin plain;
    ASSERT_TRUE(store.decryptMessageWith(message.text(), "Phone", CSBaseKey::defaultPassPhrase(), plain))
        << store.error().message();
    EXPECT_EQ(keyStoreText(plain), "for the phone");

    ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "Phone"));
    ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "Tablet"));
    // Phone now has a version 1000 key beside version 2000, so both blocks can be exported.
    ASSERT_TRUE(store.exportPublicKeyBlocks("Phone", &first, second)) << store.error().message();
    EXPECT_NE(std::string(first.text()).find("Version: 1.0"), std::string::npos);
    EXPECT_EQ(keyStoreRecordCount(f.file), 3);
    // Removal ignores case and takes every version of the name: both Phone records go and Tablet
    // stays.
    ASSERT_TRUE(store.removeKey("PHONE"));
    EXPECT_EQ(keyStoreRecordCount(f.file), 1);
    // Phone's keys took 1 and 2, so Tablet is 3 and keeps that number after the removal. The
    // refused install used up no number, unlike a refused generateKey().
    EXPECT_TRUE(qmReadFile(f.file).startsWith("3;Tablet;"));
}

TEST(KeyStore, FileFormsAndDamagedRecords)
{
    KeyStoreFixture f;
    const std::string& block = keyStoreRsaPrivateBlock("Phone");
    ASSERT_FALSE(block.empty());
    CSBase64 codec;
    CSVarchar encoded;
    // A record holds the whole key block encoded once more in Base64, so the block's own
    // characters cannot disturb the fields.
    codec.encode(block.data(), block.size(), 76, encoded);
    const QByteArray b64(encoded.text());
    // LF record ends, an invalid number, a record without key, then a short record.
    const QByteArray content = "4;Phone;01/01/2020 10:00:00.00;" + b64 + ";\nx;Bad;d;" + b64 + ";\n5;Empty;d;;\n"
        + "6;Second;d;" + b64 + ";\n7;Short;\n8;After;d;" + b64 + ";\n";
    ASSERT_TRUE(qmWriteFile(f.file, content));
    XRGMStore store(&f.cache);
    ASSERT_TRUE(store.initialize()) << store.error().message();
    // Records 4 and 6 are read; the one numbered "x" is passed over. The short record 7 ends the
    // reading, so the intact record 8 after it is not loaded and the highest number is 6.
    EXPECT_EQ(f.cache.highestNumber(), 6);
    // The block in this record was made for Phone, so the name searched for comes from the
    // record's own field.
    XRGMCacheEntry* entry = f.cache.findNewest("second");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->number, 6);
    f.cache.release();
    // Version 0 matches any version, so null means there is no key of that name at all.
    EXPECT_EQ(f.cache.findKey("After", 0), nullptr);
    EXPECT_EQ(f.cache.findKey("Bad", 0), nullptr);

    // A name that would break the file is refused.
    EXPECT_FALSE(store.createKey("a;b"));
    EXPECT_EQ(store.error().code(), -29733);
}

TEST(KeyStore, ConcurrentThreadsKeepNumbering)
{
    KeyStoreFixture f;
    XRGMStore store(&f.cache);
    ASSERT_TRUE(store.initialize());
    constexpr int threads = 4;
    constexpr int perThread = 3;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the threads run. f may be a
        // reference since all threads are joined before it goes away.
        workers.emplace_back([&f, t]() {
            // Each thread has its own store, and so its own error record; only the cache is
            // shared. The initialize() call above already prepared that cache, so workers do not
            // repeat it.
            XRGMStore worker(&f.cache);
            for (int i = 0; i < perThread; ++i) {
                // Names are unique per thread and round, so no attempt is refused as existing and
                // uses up a number.
                const std::string name = "dev-" + std::to_string(t) + "-" + std::to_string(i);
                EXPECT_TRUE(worker.generateKey(CSAsymKey::KindDH, 256, name.c_str())) << worker.error().message();
                CSVarchar message;
                // Looking a key up while other threads add theirs mixes reading with writing on
                // the shared cache.
                EXPECT_TRUE(worker.encryptMessage("x", name.c_str(), message)) << worker.error().message();
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // Twelve records with 12 as the highest number, and each of 1 to 12 found below, mean no
    // number was given twice or lost.
    EXPECT_EQ(f.cache.highestNumber(), threads * perThread);
    EXPECT_EQ(keyStoreRecordCount(f.file), threads * perThread);
    // A fresh cache can only know what reached the file.
    XRGMCache reread;
    reread.setFilePath(CPath(f.file));
    XRGMStore rereadStore(&reread);
    ASSERT_TRUE(rereadStore.initialize());
    for (int number = 1; number <= threads * perThread; ++number) {
        EXPECT_NE(reread.findNumber(number), nullptr) << number;
        reread.release();
    }
}

// Runs only as a child process of the tests below: generates keys into the
// store named by the environment until it is told how many or killed.
TEST(KeyStoreChild, Writer)
{
    // In a normal run the variable is not set, so the test skips itself instead of writing keys.
    const QByteArray file = qgetenv(s_KeyStoreChildEnv);
    if (file.isEmpty())
        GTEST_SKIP() << "child process only";
    // An unset or unreadable count gives 0, which makes the loop below run until the process is
    // killed.
    const int count = qEnvironmentVariableIntValue("QM_KEYSTORE_CHILD_COUNT");
    const QByteArray prefix = qgetenv("QM_KEYSTORE_CHILD_PREFIX");
    XRGMCache cache;
    cache.setFilePath(CPath(QString::fromLocal8Bit(file)));
    XRGMStore store(&cache);
    ASSERT_TRUE(store.initialize());
    for (int i = 0; count == 0 || i < count; ++i) {
        // The prefix keeps the names of different writers apart, so none is refused because
        // another made the same key.
        const std::string name = prefix.toStdString() + std::to_string(i);
        ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, name.c_str())) << store.error().message();
    }
}

namespace {

std::unique_ptr<QmTestChild> keyStoreStartChild(const QString& file, int count, const QString& prefix)
{
    auto child = std::make_unique<QmTestChild>(QStringLiteral("KeyStoreChild.Writer"));
    // Forwarding the error channel shows the child's stderr in the output of the parent.
    child->setEnv(QString::fromLatin1(s_KeyStoreChildEnv), file)
        .setEnv(QStringLiteral("QM_KEYSTORE_CHILD_COUNT"), QString::number(count))
        .setEnv(QStringLiteral("QM_KEYSTORE_CHILD_PREFIX"), prefix)
        .setChannelMode(QProcess::ForwardedErrorChannel);
    // The child is still running when this returns; the caller has to wait for it with finish().
    child->start();
    return child;
}

} // namespace

TEST(KeyStore, ConcurrentProcessesKeepNumbering)
{
    KeyStoreFixture f;
    constexpr int perProcess = 6;
    const auto a = keyStoreStartChild(f.file, perProcess, QStringLiteral("a"));
    // Both children are started before either is waited for, so their writes can overlap.
    const auto b = keyStoreStartChild(f.file, perProcess, QStringLiteral("b"));
    a->finish(4 * kQmWaitTimeoutMs);
    b->finish(4 * kQmWaitTimeoutMs);
    EXPECT_TRUE(a->passed());
    EXPECT_TRUE(b->passed());
    // The parent reads the file only after both writers have ended, so it sees the final state.
    XRGMStore store(&f.cache);
    ASSERT_TRUE(store.initialize());
    // Two writers with six keys each give 1 to 12. If one had numbered from a stale view of the
    // file, numbers would repeat or records would be missing.
    EXPECT_EQ(f.cache.highestNumber(), 2 * perProcess);
    EXPECT_EQ(keyStoreRecordCount(f.file), 2 * perProcess);
    for (int number = 1; number <= 2 * perProcess; ++number) {
        EXPECT_NE(f.cache.findNumber(number), nullptr) << number;
        f.cache.release();
    }
}

TEST(KeyStore, KilledWriterLosesNoKeys)
{
    KeyStoreFixture f;
    {
        XRGMStore store(&f.cache);
        ASSERT_TRUE(store.initialize());
        ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "kept-1"));
        ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "kept-2"));
    }
    for (int round = 0; round < 3; ++round) {
        // Count 0 makes the child write until it is killed. The round number in the prefix keeps
        // its names apart from those that earlier children left in the file.
        const auto child = keyStoreStartChild(f.file, 0, QStringLiteral("c%1-").arg(round));
        // Let it write a few times, then kill it wherever it is.
        EXPECT_TRUE(qmWaitFor([&]() { return keyStoreRecordCount(f.file) >= 4 + round * 3; }));
        ::kill(pid_t(child->process().processId()), SIGKILL);
        // Waits until the killed process is gone, so nothing writes while the file is read. Its
        // result is not checked, since it cannot pass.
        child->finish(kQmWaitTimeoutMs);

        // A new cache each round takes the keys from the file, not from what f.cache still holds
        // in memory.
        XRGMCache reread;
        reread.setFilePath(CPath(f.file));
        XRGMStore store(&reread);
        ASSERT_TRUE(store.initialize()) << store.error().message();
        for (const char* name : { "kept-1", "kept-2" }) {
            XRGMCacheEntry* entry = reread.findKey(name, 1000);
            ASSERT_NE(entry, nullptr) << name;
            reread.release();
        }
        // Numbers start at 1 and no name repeats, so count and highest number agree only if no
        // record in between is missing. A number whose key never reached the file is simply given
        // out again by the next writer.
        EXPECT_EQ(keyStoreRecordCount(f.file), reread.highestNumber());
    }
}

// Packages as encrypted blobs: a 4-byte version word (little-endian) and the
// package encrypted with the Space key. Blobs of versions 2 to 4095 carry a
// check word after the version word and are left for a newer client.

#include <memory>

#include <QFileInfo>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>


#include "CGlobal.h"
#include "core/CSpace.h"
#include "cryptography/CAESCrypter.h"
#include "cryptography/CAESMd5Crypter.h"
#include "cryptography/CHash.h"
#include "cryptography/CHashMd5Context.h"
#include "cryptography/CSAES.h"
#include "db/CDBQuery.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CCacheNames.h"
#include "sync/CPackageIntake.h"
#include "sync/CPackageReadDevice.h"
#include "sync/CPackageEntryIndex.h"
#include "sync/CStoredEntryReader.h"
#include "sync/CStoredPackages.h"
#include "sync/CTempTargetFile.h"
#include "sync/CVersionCache.h"
#include "sync/CVersionCacheLocks.h"

namespace {

// The package the device holds, opened for reading from its start; null when
// it is no zip. The device stays open when the package closes.
std::unique_ptr<QuaZip> blobsOpenPackage(QIODevice* device)
{
    if (!device->seek(0))
        return nullptr;
    auto zip = std::make_unique<QuaZip>(device);
    zip->setAutoClose(false);
    zip->setZip64Enabled(true);
    if (!zip->open(QuaZip::mdUnzip))
        return nullptr;
    return zip;
}

// Whether the device holds a zip whose entries can all be walked.
bool blobsIsWalkableZip(QIODevice* device)
{
    const std::unique_ptr<QuaZip> zip = blobsOpenPackage(device);
    if (!zip)
        return false;
    bool more = zip->goToFirstFile();
    while (more)
        more = zip->goToNextFile();
    const bool ok = zip->getZipError() == UNZ_OK;
    zip->close();
    return ok;
}

using BlobExpectedEntry = CIntakeCheck::Expected;

// The versions of the Space whose content the package must hold.
bool blobsExpectedEntries(quint32 spaceID, const QByteArray& packageID, QList<BlobExpectedEntry>* entries)
{
    CDBQuery rows = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT GlobalID, Size, Fingerprint FROM tbl_version WHERE SpaceID = ? AND ResourceID = ?"));
    rows.bind(0, spaceID);
    rows.bindByteArray(1, packageID);
    if (!rows.execute())
        return false;
    while (rows.next())
        entries->append({rows.value(0).toByteArray(), rows.value(1).toLongLong(), rows.value(2).toByteArray()});
    return true;
}

// The size and MD5 of an entry's content, read no further than one byte past
// the size it must have.
bool blobsEntryDigest(QuaZipFile* entry, qint64 limit, qint64* size, QByteArray* md5)
{
    CHashMd5Context hash;
    QByteArray buffer(65536, Qt::Uninitialized);
    qint64 total = 0;
    while (total <= limit) {
        const qint64 n = entry->read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += n;
        hash.update(buffer.constData(), std::size_t(n));
    }
    *size = total;
    *md5 = CHash::md5Final(hash);
    return entry->getZipError() == UNZ_OK;
}

// The size and MD5 of an entry that keeps its content as it is, read straight
// from the package with its CRC-32 in the same pass, no further than one byte
// past the size it must have; eNotStored leaves the entry to the zip library.
CStoredEntryReader::Result blobsKeptEntryDigest(CStoredEntryReader* reader, qint64 limit, qint64* size,
                                                QByteArray* md5)
{
    CHashMd5Context hash;
    qint64 total = 0;
    const CStoredEntryReader::Result result = reader->read([&](const char* data, qint64 n) {
        if (total + n > limit)
            return false;
        total += n;
        hash.update(data, std::size_t(n));
        return true;
    });
    *size = result == CStoredEntryReader::Result::eRefused ? limit + 1 : total;
    *md5 = CHash::md5Final(hash);
    return result;
}

// The size and MD5 of the current entry; false with why when it cannot be
// read at all.
bool blobsCurrentEntryDigest(QuaZip* zip, CStoredEntryReader* reader, const BlobExpectedEntry& e, qint64* size,
                             QByteArray* md5, QString* why)
{
    switch (blobsKeptEntryDigest(reader, e.size, size, md5)) {
    case CStoredEntryReader::Result::eRead:
    case CStoredEntryReader::Result::eRefused: // larger than its version
        return true;
    case CStoredEntryReader::Result::eDamaged:
    case CStoredEntryReader::Result::eReadFailed:
        *why = QStringLiteral("version %1 cannot be read: %2").arg(QString::fromLatin1(e.name), reader->why());
        return false;
    case CStoredEntryReader::Result::eNotStored:
        break;
    }
    QuaZipFile entry(zip);
    if (!entry.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("version %1 cannot be read").arg(QString::fromLatin1(e.name));
        return false;
    }
    const bool read = blobsEntryDigest(&entry, e.size, size, md5);
    entry.close();
    if (!read)
        *size = -1;
    return true;
}

// Whether the package holds every expected version with its size and content:
// a package of another version (a swapped or replayed blob) decrypts and
// unpacks as well as the right one.
bool blobsHoldsExpectedEntries(CPackageReadDevice* device, const QList<BlobExpectedEntry>& expected, QString* why,
                               QHash<QByteArray, QByteArray>* digests)
{
    const std::unique_ptr<QuaZip> zip = blobsOpenPackage(device);
    if (!zip)
        return false;
    // Entries kept as they are (incompressible files) are read straight from
    // the package; the others through the zip library.
    CStoredEntryReader kept(zip.get(), device);
    // The directory is read once for all the entries, not walked for each.
    CPackageEntryIndex index;
    const bool indexed = index.build(zip.get());
    bool ok = true;
    for (const BlobExpectedEntry& e : expected) {
        if (!(indexed && index.select(zip.get(), e.name)) && !CVersionCache::selectLatestEntry(zip.get(), e.name)) {
            *why = QStringLiteral("version %1 is not in the package").arg(QString::fromLatin1(e.name));
            ok = false;
            break;
        }
        qint64 size = 0;
        QByteArray md5;
        if (!blobsCurrentEntryDigest(zip.get(), &kept, e, &size, &md5, why)) {
            ok = false;
            break;
        }
        if (size != e.size || (!e.md5.isEmpty() && md5 != e.md5)) {
            *why = QStringLiteral("version %1 has another content (%2 bytes, %3 expected)")
                       .arg(QString::fromLatin1(e.name))
                       .arg(size)
                       .arg(e.size);
            ok = false;
            break;
        }
        digests->insert(e.name, md5);
    }
    zip->close();
    return ok;
}

} // namespace

bool CVersionCache::copyInAndDecrypt(const QByteArray& packageID, bool* discard, bool* writeFailed,
                                     CStoredPackages* group)
{
    const QSharedPointer<CSpace> space = m_Space.toStrongRef();
    if (!space || !CCacheNames::isValidID(packageID)) {
        LOG_CRITICAL << "Refused download for the version cache" << m_SpaceID << packageID;
        return false;
    }
    bool upgrade = false;
    const CPath blob = space->getTransferInPath(QString::fromLatin1(packageID));
    const bool ok = decryptBlob(blob, space->getSpaceKey(), packageID, discard, &upgrade, writeFailed, group);
    if (upgrade)
        space->setUpgradeRequired();
    return ok;
}

std::unique_ptr<CPackageIntake> CVersionCache::openIntake(const QByteArray& packageID)
{
    const QSharedPointer<CSpace> space = m_Space.toStrongRef();
    if (!space || !CCacheNames::isValidID(packageID)) {
        LOG_CRITICAL << "Refused download for the version cache" << m_SpaceID << packageID;
        return nullptr;
    }
    return openIntake(packageID, space->getSpaceKey());
}

std::unique_ptr<CPackageIntake> CVersionCache::openIntake(const QByteArray& packageID, const QByteArray& key)
{
    auto intake = std::make_unique<CPackageIntake>(packageID, key, packagePath(packageID, true));
    if (!intake->open(QIODevice::WriteOnly))
        return nullptr;
    return intake;
}

bool CVersionCache::storeIntake(CPackageIntake& intake, bool* discard, bool* writeFailed, CStoredPackages* group)
{
    bool upgrade = false;
    const bool ok = storeIntakeChecked(intake, discard, &upgrade, writeFailed, group);
    if (upgrade) {
        if (const QSharedPointer<CSpace> space = m_Space.toStrongRef())
            space->setUpgradeRequired();
    }
    return ok;
}

bool CVersionCache::decryptBlob(const CPath& blobPath, const QByteArray& key, const QByteArray& packageID,
                                bool* discard, bool* upgradeRequired, bool* writeFailed, CStoredPackages* group)
{
    CFile blob(blobPath);
    if (!blob.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Unable to open for reading" << blobPath << blob.QIODevice::errorString();
        return false;
    }
    const std::unique_ptr<CPackageIntake> intake = openIntake(packageID, key);
    if (!intake)
        return false;
    QByteArray buffer(CSAES::ChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = blob.read(buffer.data(), buffer.size());
        if (n < 0) {
            LOG_CRITICAL << "Unable to read" << blobPath << blob.QIODevice::errorString();
            return false;
        }
        if (n == 0)
            break;
        intake->write(buffer.constData(), n);
    }
    blob.close();
    return storeIntakeChecked(*intake, discard, upgradeRequired, writeFailed, group);
}

bool CVersionCache::storeIntakeChecked(CPackageIntake& intake, bool* discard, bool* upgradeRequired,
                                       bool* writeFailed, CStoredPackages* group)
{
    const std::unique_ptr<CIntakeCheck> check = prepareIntake(intake, discard, upgradeRequired, writeFailed);
    if (!check)
        return false;
    const bool ok = checkIntake(*check, group);
    if (check->discard)
        *discard = true;
    if (check->writeFailed && writeFailed)
        *writeFailed = true;
    if (!ok)
        return false;
    if (group)
        return true;
    return archiveManager()->addPackageToDB(m_SpaceID, intake.packageID(), check->size);
}

std::unique_ptr<CIntakeCheck> CVersionCache::prepareIntake(CPackageIntake& intake, bool* discard,
                                                           bool* upgradeRequired, bool* writeFailed)
{
    const QByteArray packageID = intake.packageID();
    LOG_INFO << "adding package to fs:" << packageID;
    if (!intake.finish()) {
        switch (intake.state()) {
        case CPackageIntake::State::eWriteFailed:
            // A package that cannot be written (a full disk) says nothing
            // about the blob: it is kept for another try, never taken for a
            // corrupt one.
            LOG_CRITICAL << "Failed to write the package" << packageID << intake.why();
            if (writeFailed)
                *writeFailed = true;
            return nullptr;
        case CPackageIntake::State::eUpgrade:
            LOG_WARNING << "Blob with unsupported version received (upgrade required)" << packageID << intake.why();
            if (upgradeRequired)
                *upgradeRequired = true;
            return nullptr;
        default:
            LOG_CRITICAL << "Failed to decrypt," << intake.why() << packageID;
            *discard = true;
            return nullptr;
        }
    }
    // The disk writes the package while it is checked: the sync before it
    // goes under its name then waits for little.
    intake.output().startWriteBack();
    auto check = std::make_unique<CIntakeCheck>();
    check->intake = &intake;
    // What arrived must be what was asked for before it counts as stored.
    if (!blobsExpectedEntries(m_SpaceID, packageID, &check->expected))
        return nullptr;
    return check;
}

bool CVersionCache::checkIntake(CIntakeCheck& check, CStoredPackages* group)
{
    CPackageIntake& intake = *check.intake;
    const QByteArray packageID = intake.packageID();
    CTempTargetFile& output = intake.output();
    // The checks read the package through one window of the file.
    CPackageReadDevice written(output.device().handle());
    if (!written.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Cannot read the written package" << packageID << written.errorString();
        return false;
    }
    if (!blobsIsWalkableZip(&written)) {
        LOG_CRITICAL << "Failed to decrypt," << "the package is not a readable zip" << packageID;
        check.discard = true;
        return false;
    }
    QString why;
    QHash<QByteArray, QByteArray> digests;
    if (!blobsHoldsExpectedEntries(&written, check.expected, &why, &digests)) {
        LOG_CRITICAL << "Discarding a package that does not hold its versions" << packageID << why;
        check.discard = true;
        return false;
    }
    check.size = output.device().size();
    written.close();
    versionCacheReachedStep(eBlobWritten);
    // In a group the name is synced with the group's other packages, before
    // the group is recorded.
    if (!output.commit(group ? CTempTargetFile::Sync::eContent : CTempTargetFile::Sync::eContentAndName)) {
        LOG_CRITICAL << "Failed to write the package" << packageID << output.errorString();
        check.writeFailed = true;
        return false;
    }
    // Copies out of these entries read what was just checked.
    rememberCheckedPackage(packageID, digests);
    LOG_INFO << "package sucessfully added to fs:" << packageID;
    if (group)
        group->add(packageID, check.size, packagePath(packageID, false));
    return true;
}

bool CVersionCache::copyOutAndEncrypt(const QByteArray& packageID, QByteArray* blobMd5, bool* exists, qint64* size,
                                      bool alongside)
{
    const QSharedPointer<CSpace> space = m_Space.toStrongRef();
    if (!space || !CCacheNames::isValidID(packageID)) {
        LOG_CRITICAL << "Refused upload from the version cache" << m_SpaceID << packageID;
        return false;
    }
    // The Space's transfer folder is made only for a package that exists.
    const CPath package = packagePath(packageID, false);
    if (!QFileInfo::exists(package.toString()) && currentPackageID() != packageID) {
        LOG_WARNING << "Resource does not exist" << package;
        *exists = false;
        *size = 0;
        return true;
    }
    const CPath blob = space->getTransferOutPath(QString::fromLatin1(packageID));
    return encryptBlob(packageID, blob, space->getSpaceKey(), blobMd5, exists, size, alongside);
}

bool CVersionCache::encryptBlob(const QByteArray& packageID, const CPath& blobPath, const QByteArray& key,
                                QByteArray* blobMd5, bool* exists, qint64* size, bool alongside)
{
    *exists = true;
    *size = 0;
    bool current = false;
    {
        QMutexLocker locker(&m_Mutex);
        current = !packageID.isEmpty() && packageID == m_CurrentPackageID;
    }
    // A package never goes up while it can still grow.
    if (current && !endPackage(packageID, false))
        return false;
    const CPath path = packagePath(packageID, false);
    if (path.isEmpty())
        return false;
    CFile package(path);
    if (!package.open(QIODevice::ReadOnly)) {
        if (QFileInfo::exists(path.toString())) {
            LOG_CRITICAL << "Unable to open for reading" << path << package.QIODevice::errorString();
            return false;
        }
        LOG_WARNING << "Resource does not exist" << path << package.QIODevice::errorString();
        *exists = false;
        return true;
    }
    CTempTargetFile output(blobPath);
    if (!output.open()) {
        LOG_CRITICAL << "Unable to open for writing" << blobPath << output.errorString();
        return false;
    }
    uchar header[4];
    qToLittleEndian<quint32>(kBlobVersionWord, header);
    if (output.device().write(reinterpret_cast<const char*>(header), 4) != 4) {
        LOG_CRITICAL << "Failed to write header" << 4 << output.device().errorString() << blobPath.fileName();
        return false;
    }
    CAESMd5Crypter crypter(alongside ? CAESMd5Crypter::Digest::Inline : CAESMd5Crypter::Digest::Beside);
    QByteArray md5;
    if (!crypter.encryptWithHeaderMd5(key, &package, &output.device(), md5, reinterpret_cast<const char*>(header),
                                      4)) {
        LOG_CRITICAL << "Failed to encrypt," << crypter.errorString() << path.fileName() << blobPath.fileName();
        return false;
    }
    if (!output.device().flush()) {
        LOG_CRITICAL << "Failed to flush" << blobPath << output.device().errorString();
        return false;
    }
    const qint64 written = output.device().size();
    package.close();
    versionCacheReachedStep(eBlobWritten);
    if (!output.commit()) {
        LOG_CRITICAL << "Failed to flush" << blobPath << output.errorString();
        return false;
    }
    if (blobMd5)
        *blobMd5 = md5;
    *size = written;
    return true;
}

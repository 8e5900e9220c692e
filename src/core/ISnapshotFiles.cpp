/*
 * Refuses to store, locate or load a snapshot, while a cleanup succeeds.
 */
#include "core/ISnapshotFiles.h"

namespace {

class CUnregisteredSnapshotFiles final : public ISnapshotFiles
{
public:
    // On false neither snapshotID nor filePath has been written.
    bool store(CSpace*, CSpaceTask*, QByteArray*, CPath*) override { return false; }
    CPath snapshotFilePath(CSpace*, CSpaceTask*, const QByteArray&) override { return CPath(); }
    bool load(CSpace*, CSpaceTask*, const QByteArray&) override { return false; }
    // True because no snapshot is made here, so a caller's cleanup does not fail over it.
    bool cleanupSnapshotDir(const QByteArray&, bool) override { return true; }
};

} // namespace

ISnapshotFiles& ISnapshotFiles::unregistered()
{
    return nullObject<CUnregisteredSnapshotFiles>();
}

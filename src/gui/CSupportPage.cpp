/*
 * Runs the slow parts of a support request on a worker and posts their results back to the page as
 * lambdas. The constructor gathers the Space list; send() packs the logs when they are to be
 * attached and starts the upload only if that succeeded.
 */
#include "CSupportPage.h"

#include "CAssertText.h"
#include "app/CLogArchive.h"
#include "app/CZipper.h"

CSupportPage::CSupportPage(QObject* parent)
    : CSendLogFiles(parent)
{
    onInitialize();
    const CModelCallback<CSupportPage> back(this);
    execAsync(this, [back] {
        const QStringList lines = getSpaceList();
        back.post([lines](CSupportPage* page) { page->collectInfo(lines); });
    });
}

void CSupportPage::send()
{
    // Read before the worker starts and captured by value, since the worker must not touch the
    // page.
    const bool attach = attachLogFiles();
    const CLogArchive archive = attach ? beginPrepare() : CLogArchive();
    const CModelCallback<CSupportPage> back(this);
    execAsync(this, [back, attach, archive] {
        // Without attachments ok is true and nothing is packed; with them a failed write gives
        // endPrepare(false) and no upload.
        const bool ok = !attach || packOnWorker(back, archive);
        back.post([attach, ok](CSupportPage* page) {
            if (attach)
                page->endPrepare(ok);
            if (ok)
                page->upload();
        });
    });
}

bool CSupportPage::packOnWorker(const CModelCallback<CSupportPage>& back, const CLogArchive& archive)
{
    CZipper zipper;
    // No receiver object is given, so the lambdas run on the emitting thread and post() carries
    // the values to the page.
    bool connected = bool(QObject::connect(&zipper, &CZipper::zipProgress,
                                           [back](uint total, uint actual, qlonglong bytes, const QString& fileName) {
                                               back.post([total, actual, bytes, fileName](CSupportPage* page) {
                                                   emit page->zipProgress(total, actual, bytes, fileName);
                                               });
                                           }));
    connected &= bool(QObject::connect(&zipper, &CZipper::error, [back](uint code) {
        back.post([code](CSupportPage* page) { page->onZipError(code); });
    }));
    KX_ASSERT_TEXT(connected, "connect_result");
    return archive.write(&zipper);
}

#pragma once

#include "app/CSendLogFiles.h"
#include "models/CModelCallback.h"

class CLogArchive;

// The support request of the settings' support page: the Space list and the
// log archive are prepared on the model worker thread, so the page stays
// responsive; the upload starts on the GUI thread. The worker gets values
// only: the page may be closed and destroyed while the logs are zipped.
class CSupportPage : public CSendLogFiles
{
    Q_OBJECT

public:
    explicit CSupportPage(QObject* parent = nullptr);

public slots:
    void send();

private:
    // On the worker: packs the archive with a zipper of that thread, whose
    // progress and errors reach the page on the GUI thread while it lives.
    static bool packOnWorker(const CModelCallback<CSupportPage>& back, const CLogArchive& archive);
};

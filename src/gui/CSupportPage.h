#pragma once

#include "app/CSendLogFiles.h"

// The support request of the settings' support page: the Space list and the
// log archive are prepared on the model worker thread, so the page stays
// responsive; the upload starts on the GUI thread.
class CSupportPage : public CSendLogFiles
{
    Q_OBJECT

public:
    explicit CSupportPage(QObject* parent = nullptr);

public slots:
    void send();
};

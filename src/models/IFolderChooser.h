#pragma once

#include <functional>

#include <QString>

#include "CHook.h"

// Asks the user for a folder without blocking the caller: the answer (the
// chosen folder, or an empty text when the user cancelled) reaches the
// callback later on the GUI thread. The GUI registers a folder dialog; until
// then every question is answered as cancelled.
class IFolderChooser : public CHook<IFolderChooser>
{
public:
    using Answer = std::function<void(const QString& folder)>;

    virtual ~IFolderChooser() = default;
    virtual void chooseFolder(const QString& caption, const QString& startFolder, const Answer& answer) = 0;

    // Asks the registered chooser, or answers "cancelled" when there is none.
    static void ask(const QString& caption, const QString& startFolder, const Answer& answer)
    {
        if (IFolderChooser* chooser = hook())
            chooser->chooseFolder(caption, startFolder, answer);
        else
            answer(QString());
    }

protected:
    IFolderChooser() = default;
};

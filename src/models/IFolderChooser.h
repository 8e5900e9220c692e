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

    // Asks the registered chooser; unregistered() answers "cancelled".
    static void ask(const QString& caption, const QString& startFolder, const Answer& answer)
    {
        hook()->chooseFolder(caption, startFolder, answer);
    }
    static IFolderChooser& unregistered();

protected:
    IFolderChooser() = default;
};

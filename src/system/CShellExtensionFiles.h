#pragma once

#include <QString>

// The names and files that the local API server shares with the file-manager
// extension: the local socket it connects to, the wake-up flag it waits for and
// the pid file it reads. They live in the user's runtime folder
// ($XDG_RUNTIME_DIR); without one, in a folder of ours under /tmp that only
// the user may enter.
class CShellExtensionFiles
{
public:
    // "quillmere-<user>-shell-extension": the user from USER, else USERNAME,
    // else "anonymous"; bytes above '{', '/' and control bytes are written as
    // their upper-case hexadecimal value, so the name stays one file name.
    static QString pipeName();
    // The socket path in the runtime folder; empty when the folder is unusable.
    static QString pipePath();
    // "quillmere-Overlays" in the runtime folder, created for the user alone;
    // empty when it cannot be made.
    static QString overlayFolder();
    // The pid file "quillmere-pid" in the overlay folder (empty without one).
    static QString pidFilePath();
    // The wake-up flag: the pipe name followed by "-Wakeup" in the overlay folder.
    static QString wakeUpFlagPath();

    // Sets the wake-up flag (creates the file); false when it cannot.
    static bool setWakeUpFlag();
    // Resets it (removes the file); a missing flag is no error.
    static bool resetWakeUpFlag();
    // Writes the pid atomically, or removes the file for 0. Failures are
    // logged and returned.
    static bool writePidFile(unsigned pid);

private:
    // $XDG_RUNTIME_DIR when it names a folder, else /tmp/quillmere-<uid>
    // (made 0700 and refused unless it is a real folder of this user); when
    // another user holds that name, /tmp/quillmere-<uid>-<n>, and last a
    // fresh folder of a random name. The choice holds for the process.
    static QString runtimeFolder();

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    // Tests only: the fallback folder's name in place of /tmp/quillmere-<uid>
    // (empty: that one again); forgets the folder chosen before.
    static void setFallbackBaseForTests(const QString& base);
};

#pragma once

#include <QString>
#include <QStringList>

#include "CPath.h"

// The keys of a desktop entry's main group that the program reads: what an
// application is called, the command line it runs and the types it opens.
// Reading is bounded: a file larger than a desktop entry may be is refused.
class CDesktopEntry
{
public:
    // False when the file cannot be read, is too large or has no main group.
    bool read(const CPath& fileName);

    QString name() const { return m_Name; }
    QString exec() const { return m_Exec; }
    QString icon() const { return m_Icon; }
    QStringList mimeTypes() const { return m_MimeTypes; }
    bool isApplication() const { return m_Type == QLatin1String("Application"); }
    // Hidden entries count as deleted; NoDisplay ones are not offered in menus.
    bool isHidden() const { return m_Hidden; }
    bool noDisplay() const { return m_NoDisplay; }

    // The Exec line split into its arguments (quotes and escapes resolved,
    // field codes kept); empty when the line is malformed.
    QStringList execArguments() const { return splitExec(m_Exec); }
    // The program the Exec line runs, empty when there is none.
    QString execProgram() const;
    // The command line for one local file: field codes for files and URLs
    // become the path, the others are dropped; without a file code the path
    // is appended.
    QStringList commandFor(const QString& localFile) const;

    static QStringList splitExec(const QString& exec);

private:
    QString m_Type;
    QString m_Name;
    QString m_Exec;
    QString m_Icon;
    QStringList m_MimeTypes;
    bool m_Hidden = false;
    bool m_NoDisplay = false;
};

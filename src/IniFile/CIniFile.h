#pragma once

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "CPath.h"
#include "IniFile/CIniEntry.h"

// The program's own INI text: UTF-8 lines of "[group]" headers, "key=value"
// lines and "#" comments, held in memory as one map sorted by group and key.
// The text may be encrypted with the static master-key crypter and may carry
// a detached signature after its last empty line.
//
// The object never writes a file: getBytes gives the bytes and the caller
// stores them. A writer replaces a file by writing the path with "-tmp"
// appended and renaming it over the file; read() repairs an interrupted
// replacement, but promotes a temporary file only when it is complete.
//
// The text has no quoting, so setValue refuses what could not be read back
// as the same entry: line breaks anywhere, "=" in a key, "]" in a group, a
// key that would read as a header or a comment, blanks at either end of a
// key or value, text that is not valid Unicode.
class CIniFile
{
public:
    enum ESignatureStatus { eSignatureInvalid = 0, eSignatureValid = 1, eSignatureNone = 2 };

    CIniFile(bool readNow, const CPath& path, bool encrypted, bool isSigned);
    // The bytes are never decrypted here; the encrypted flag only makes
    // getBytes encrypt.
    CIniFile(const QByteArray& content, const CPath& path, bool encrypted, bool isSigned);
    virtual ~CIniFile();

    // True when content was read and parsed.
    bool read();
    // Replaces the whole map with the content.
    void parse(const QByteArray& bytes);
    // The serialised (and, when flagged, encrypted) content; empty after a
    // failed encryption.
    QByteArray getBytes() const;

    // A key with '/' is "group/key"; one without is taken in the current group.
    QString value(const QString& key, const QString& defaultValue = QString()) const;
    // False (with a warning, the map unchanged) for an entry the text cannot hold.
    bool setValue(const QString& key, const QString& value);
    void remove(const QString& key);
    QStringList childGroups() const;
    // The entries of a group; a null group gives the entries of every group.
    CIniEntryList childKeys(const QString& group = QString()) const;
    bool isEmpty() const { return m_Values.isEmpty(); }

    int getSignatureStatus() const { return m_SignatureStatus; }
    const CPath& path() const { return m_Path; }

private:
    // Group and key; the map is keyed by both, so that a '/' in a group read
    // from a file cannot move the boundary between them when it is written.
    using EntryName = QPair<QString, QString>;

    EntryName mapKey(const QString& key) const;
    // Whether the bytes of a temporary file are a whole text as getBytes writes it.
    bool isCompleteText(const QByteArray& bytes) const;
    void recoverTemporaryFile();

    CPath m_Path;
    bool m_Encrypted = false;
    bool m_Signed = false;
    int m_SignatureStatus = eSignatureNone;
    QString m_CurrentGroup;
    QMap<EntryName, QString> m_Values;
};

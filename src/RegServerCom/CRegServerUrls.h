#pragma once

#include <QString>
#include <QStringList>

#include "misc/CTransferUrl.h"

class CDistributorInfo;
class CIniFile;

// One registration server of the server list: its name and the alternative
// URLs of each of its six services. A picker takes one URL of a list by its
// own rotation counter, which starts at a random value whenever the entry is
// read from list text, so the clients of a provider spread over its servers.
class CRegServerUrls
{
public:
    enum EList { eRegServer = 0, eNotification, eUpdateProgram, eLogUpload, eRedirector, ePing, eListCount };

    // A URL longer than this is refused wherever it comes from.
    static constexpr int kMaxUrlLength = 2048;

    // The INI key of a list.
    static QString keyName(int list);

    void read(const QString& group, const CIniFile& file);
    void write(CIniFile& file) const;
    bool fillFromDistributor(const CDistributorInfo& info);
    // Replaces the registration-server URLs with an announced address: a
    // whole URL (or several joined by "|") or a bare host name for the URL in
    // use. True when they changed.
    bool setRegServerUrl(const QString& value);
    QString regServerUrlText() const { return joinUrls(m_Lists[eRegServer]); }

    CTransferUrl pickRegServerUrl() { return pickUrl(eRegServer); }
    CTransferUrl pickNotificationUrl() { return pickUrl(eNotification); }
    CTransferUrl pickUpdateProgramUrl() { return pickUrl(eUpdateProgram); }
    CTransferUrl pickLogUploadUrl() { return pickUrl(eLogUpload); }
    CTransferUrl pickRedirectorUrl() { return pickUrl(eRedirector); }
    CTransferUrl pickPingUrl() { return pickUrl(ePing); }
    CTransferUrl pickUrl(int list);

    // Splits the text at "|" (empty parts kept); false, and valid cleared,
    // at the first part that is not a usable URL.
    static bool setUrlList(QStringList& list, const QString& text, bool* valid);
    // Fills an empty list from the text; false only when the text is refused.
    static bool fillUrlList(QStringList& list, const QString& text, bool* changed);
    static QString joinUrls(const QStringList& list) { return list.join(QLatin1Char('|')); }

    const QString& name() const { return m_Name; }
    void setName(const QString& name) { m_Name = name; }
    const QStringList& urls(int list) const { return m_Lists[list]; }
    bool isKeySent() const { return m_KeySent; }
    void setKeySent(bool sent) { m_KeySent = sent; }
    bool isValid() const { return m_Valid; }
    quint32 counter(int list) const { return m_Counters[list]; }

private:
    void writeUrlList(CIniFile& file, int list) const;

    quint32 m_Counters[eListCount] = {0, 0, 0, 0, 0, 0};
    QString m_Name;
    QStringList m_Lists[eListCount];
    bool m_KeySent = false;
    bool m_Valid = true;
};

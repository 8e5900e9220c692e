#pragma once

#include <QObject>
#include <QString>

// One request for a scan of a Space folder, by its kind. When several are
// asked for, the larger kind wins.
class CScanJob
{
    Q_GADGET

public:
    enum ScanType {
        ST_None = 0,
        ST_Interval = 1,
        ST_FSChange = 2,
        ST_APIChange = 3,
        ST_Internal = 4,
        ST_Initial = 5,
        ST_Error = 6,
        ST_Manual = 7
    };
    Q_ENUM(ScanType)

    explicit CScanJob(int type = ST_None)
        : m_Type(type)
    {
    }
    virtual ~CScanJob() = default;

    int type() const { return m_Type; }
    void setType(int type) { m_Type = type; }
    // Urgent jobs go to the scanner task with high priority.
    bool isUrgent() const { return isUrgent(m_Type); }
    static bool isUrgent(int type);
    // "CScanJob::ScanType (ST_Manual)", or the number for a type without a name.
    static QString toString(int type);
    QString toString() const { return toString(m_Type); }

private:
    int m_Type;
};

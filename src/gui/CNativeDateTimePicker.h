#pragma once

#include <QDateTime>

#include "gui/CNativeView.h"

// A month calendar to pick a day within a range; the desktop shows dates
// only (mode and time resolution are kept for the screens that set them).
class CNativeDateTimePicker : public CNativeView
{
    Q_OBJECT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QDateTime minimumDateTime READ minimumDateTime WRITE setMinimumDateTime NOTIFY minimumDateTimeChanged)
    Q_PROPERTY(QDateTime maximumDateTime READ maximumDateTime WRITE setMaximumDateTime NOTIFY maximumDateTimeChanged)
    Q_PROPERTY(
        QDateTime selectedDateTime READ selectedDateTime WRITE setSelectedDateTime NOTIFY selectedDateTimeChanged)
    Q_PROPERTY(int timeResolution READ timeResolution WRITE setTimeResolution NOTIFY timeResolutionChanged)

public:
    enum Mode { Date = 0, Time = 1, DateAndTime = 2 };
    Q_ENUM(Mode)

    explicit CNativeDateTimePicker(QQuickItem* parent = nullptr);

    int mode() const { return m_Mode; }
    void setMode(int mode) { setValue(m_Mode, mode, "mode"); }
    QDateTime minimumDateTime() const { return m_Minimum; }
    void setMinimumDateTime(const QDateTime& value) { setValue(m_Minimum, value, "minimumDateTime"); }
    QDateTime maximumDateTime() const { return m_Maximum; }
    void setMaximumDateTime(const QDateTime& value) { setValue(m_Maximum, value, "maximumDateTime"); }
    QDateTime selectedDateTime() const { return m_Selected; }
    void setSelectedDateTime(const QDateTime& value) { setValue(m_Selected, value, "selectedDateTime"); }
    int timeResolution() const { return m_TimeResolution; }
    void setTimeResolution(int value) { setValue(m_TimeResolution, value, "timeResolution"); }

signals:
    void modeChanged();
    void minimumDateTimeChanged();
    void maximumDateTimeChanged();
    void selectedDateTimeChanged();
    void timeResolutionChanged();

private slots:
    void update();
    void onSelectedDateChanged();

private:
    friend class CNativeDateTimePickerPrivate;
    bool connectContent();
    // Writes the date of a valid value to the content's property when the
    // content holds another.
    static void syncDate(QQuickItem* content, const char* property, const QDateTime& value);

    int m_Mode = DateAndTime;
    QDateTime m_Minimum;
    QDateTime m_Maximum;
    QDateTime m_Selected;
    int m_TimeResolution = 1;
};

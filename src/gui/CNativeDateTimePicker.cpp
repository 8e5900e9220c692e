/*
 * Keeps a date range and a picked day in step with a QML calendar. update() writes the stored
 * dates to the content, and the content's notify signal brings a pick back through
 * onSelectedDateChanged(). Both directions compare before they write, so the exchange comes to
 * rest.
 */
#include "CNativeDateTimePicker.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include "CAssertText.h"
#include "CGlobal.h"

class CNativeDateTimePickerPrivate : public CNativeViewPrivate
{
public:
    explicit CNativeDateTimePickerPrivate(CNativeDateTimePicker* owner)
        : CNativeViewPrivate(owner)
    { }

    void initialize() override
    {
        auto* view = static_cast<CNativeDateTimePicker*>(q_ptr);
        if (!view->createContent(QUrl(QStringLiteral("qrc:/qml/Controls/DateTimePicker.qml"))))
            return;
        // Connected before update(), so that a selected date the content receives without its time
        // of day also comes back into m_Selected.
        view->connectContent();
        view->update();
    }
};

CNativeDateTimePicker::CNativeDateTimePicker(QQuickItem* parent)
    : CNativeView(new CNativeDateTimePickerPrivate(this), parent)
{
    connectChangeSignalsToUpdate(&staticMetaObject);
}

bool CNativeDateTimePicker::connectContent()
{
    QQuickItem* content = this->content();
    const QMetaObject* type = content->metaObject();
    const QMetaProperty selectedDate = type->property(type->indexOfProperty("selectedDate"));
    KX_ASSERT_TEXT(selectedDate.isValid(), "selectedDate.isValid()");
    // Without a notify signal the user's picks could not be noticed.
    if (!selectedDate.isValid() || !selectedDate.hasNotifySignal())
        return false;
    // The content's type is known only at run time, so the signal and slot are joined as meta
    // methods. The slot's text must match its declaration exactly.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onSelectedDateChanged()"));
    const bool ok = bool(connect(content, selectedDate.notifySignal(), this, slot));
    KX_ASSERT_TEXT(ok, "ok");
    return ok;
}

void CNativeDateTimePicker::syncDate(QQuickItem* content, const char* property, const QDateTime& value)
{
    const QVariant current = content->property(property);
    if (!current.isValid()) {
        KX_ASSERT_TEXT(current.isValid(), QByteArray(QByteArray(property) + ".isValid()").constData());
        return;
    }
    // The content gets midnight: a selected 14:30 becomes 00:00 of that day. An invalid value is
    // skipped, so clearing a limit leaves the content's old one in place.
    if (value.isValid() && current.toDateTime() != value)
        content->setProperty(property, QDateTime(value.date(), QTime(0, 0)));
}

void CNativeDateTimePicker::update()
{
    QQuickItem* content = isInitialized() ? this->content() : nullptr;
    if (!content)
        return;
    // The limits go first, so the content already has the new range when the selection arrives.
    syncDate(content, "minimumDate", m_Minimum);
    syncDate(content, "maximumDate", m_Maximum);
    syncDate(content, "selectedDate", m_Selected);
}

void CNativeDateTimePicker::onSelectedDateChanged()
{
    QQuickItem* content = this->content();
    if (!content)
        return;
    const QDateTime picked = content->property("selectedDate").toDateTime();
    if (picked != m_Selected)
        setSelectedDateTime(picked);
}

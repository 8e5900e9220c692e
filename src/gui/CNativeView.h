#pragma once

#include <memory>

#include <QPointer>
#include <QQuickItem>
#include <QVariant>

class CNativeView;

// What a native view does at its stages: build its QML content once the
// item is complete, clean up before destruction, follow visibility changes.
class CNativeViewPrivate
{
public:
    explicit CNativeViewPrivate(CNativeView* owner)
        : q_ptr(owner)
    { }
    virtual ~CNativeViewPrivate() = default;
    virtual void initialize() { }
    virtual void cleanUp() { }
    virtual void visibilityChanged() { }

    CNativeView* const q_ptr;
    // The created content, a child item of the view; null until created or
    // when creation failed.
    QPointer<QQuickItem> m_Content;
    bool m_Initialized = false;
};

// Base of the views whose look is a QML file built into the program: the
// content is made in the view's own QML context when QML completes the item,
// and every property change re-synchronises it (the view's update()).
class CNativeView : public QQuickItem
{
    Q_OBJECT

public:
    ~CNativeView() override;

    bool isInitialized() const { return d_ptr->m_Initialized; }
    QQuickItem* content() const { return d_ptr->m_Content; }

public slots:
    void initialize();
    void resize() { }

protected:
    CNativeView(CNativeViewPrivate* d, QQuickItem* parent);

    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

    // Makes the content from the QML file; false (logged) when it failed.
    bool createContent(const QUrl& url);
    // Connects the change signal of every property the class declares to
    // its update() slot.
    void connectChangeSignalsToUpdate(const QMetaObject* type);
    // Emits the change signal of the named property through the meta-object.
    void emitPropertyChanged(const char* name, const QVariant& value);
    // Stores the value and signals a change when it differs.
    template <typename T> void setValue(T& field, const T& value, const char* name)
    {
        const bool changed = !sameValue(field, value);
        field = value;
        if (changed)
            emitPropertyChanged(name, QVariant::fromValue(value));
    }

    std::unique_ptr<CNativeViewPrivate> d_ptr;

private:
    template <typename T> static bool sameValue(const T& a, const T& b) { return a == b; }
    // Positions: an absolute tolerance per coordinate (QPointF's own
    // comparison is relative away from zero).
    static bool sameValue(const QPointF& a, const QPointF& b);
};

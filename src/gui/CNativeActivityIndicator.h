/*
 * Declares a busy indicator that stores its properties and mirrors running, colour and style into
 * a QML item. Most setters go through setValue(), while setRunning() leads to start() or stop(),
 * which emit the signals themselves.
 */
#pragma once

#include <QColor>
#include <QPointF>

#include "gui/CNativeView.h"

// A spinning busy indicator, centred on the window while it runs.
class CNativeActivityIndicator : public CNativeView
{
    Q_OBJECT
    Q_PROPERTY(int style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QPointF pos READ pos WRITE setPos NOTIFY posChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    // The numbers are written as they are to the content's style property, so the QML has to use
    // the same ones.
    enum Style { Normal = 0, Large = 1 };
    Q_ENUM(Style)

    explicit CNativeActivityIndicator(QQuickItem* parent = nullptr);
    ~CNativeActivityIndicator() override;

    int style() const { return m_Style; }
    void setStyle(int style) { setValue(m_Style, style, "style"); }
    QColor color() const { return m_Color; }
    void setColor(const QColor& color) { setValue(m_Color, color, "color"); }
    // Stored only: the indicator centres itself.
    QPointF pos() const { return m_Pos; }
    void setPos(const QPointF& pos) { setValue(m_Pos, pos, "pos"); }
    bool running() const { return m_Running; }
    void setRunning(bool running);

signals:
    void styleChanged();
    void colorChanged();
    void posChanged();
    void runningChanged();
    // Sent, like stopped(), only when the content's running property is switched; runningChanged()
    // also comes without content.
    void started();
    void stopped();

public slots:
    void start();
    void stop();

private slots:
    void update();

private:
    friend class CNativeActivityIndicatorPrivate;
    void syncColor(QQuickItem* content);
    void syncStyle(QQuickItem* content);

    int m_Style = Normal;
    // The same white that syncColor() falls back to.
    QColor m_Color = Qt::white;
    QPointF m_Pos;
    // The wanted state; the content follows once it exists.
    bool m_Running = false;
};

// The native QML views: the activity indicator and the date picker with
// their QML content, and the geometry helper.
#include <functional>
#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CNativeActivityIndicator.h"
#include "gui/CNativeDateTimePicker.h"
#include "gui/CNativeHelper.h"

namespace {

// Gives each test its own QML engine. The views that make() returns are locals of the test body,
// so they are gone before the engine they were created in.
class NativeViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGuiContext::registerTypes();
        CGuiContext::addImageProviders(&engine);
    }

    // The object of the QML text, made in two steps around prepare.
    template <typename T>
    std::unique_ptr<T> make(const QByteArray& qml, const std::function<void(T*)>& prepare = nullptr)
    {
        // beginCreate returns the object before its completion step, prepare then sets values on
        // it, and completeCreate finishes it. That lets a test check what a view does with values
        // that arrive before its content exists.
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        QObject* object = component.beginCreate(engine.rootContext());
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        auto* typed = qobject_cast<T*>(object);
        // An object of another type skips prepare but is still completed, as each beginCreate
        // needs its completeCreate. It is then deleted and the caller gets null, which the tests
        // assert on.
        if (typed && prepare)
            prepare(typed);
        component.completeCreate();
        if (!typed)
            delete object;
        return std::unique_ptr<T>(typed);
    }

    QQmlEngine engine;
};

const QByteArray kIndicator = "import com.quillmere.nativeactivityindicator 1.0\nNativeActivityIndicator { }";
const QByteArray kPicker = "import com.quillmere.nativedatetimepicker 1.0\n"
                           "NativeDateTimePicker { width: 300; height: 300 }";

TEST_F(NativeViewsTest, RunningSetBeforeCompletionStartsTheContentOnceItExists)
{
    // A spy can't count -1, so if prepare were not run the checks below would fail instead of
    // passing on a default of 0.
    int startedBefore = -1;
    int runningChangedBefore = -1;
    // Lives outside the callback because it has to go on counting through the completion: 0 when
    // running is set, 1 once the content exists.
    std::unique_ptr<QSignalSpy> started;
    auto indicator = make<CNativeActivityIndicator>(kIndicator, [&](CNativeActivityIndicator* view) {
        started = std::make_unique<QSignalSpy>(view, &CNativeActivityIndicator::started);
        QSignalSpy runningChanged(view, &CNativeActivityIndicator::runningChanged);
        view->setRunning(true);
        startedBefore = started->count();
        runningChangedBefore = runningChanged.count();
    });
    ASSERT_TRUE(indicator);
    EXPECT_EQ(startedBefore, 0);
    // The property changes at once and says so, although the start itself waits for the content.
    EXPECT_EQ(runningChangedBefore, 1);
    ASSERT_TRUE(indicator->isInitialized());
    EXPECT_TRUE(indicator->content()->property("running").toBool());
    EXPECT_EQ(started->count(), 1);
    // The content takes the view's colour and style.
    EXPECT_EQ(indicator->content()->property("color").value<QColor>(), QColor(Qt::white));
    indicator->setStyle(CNativeActivityIndicator::Large);
    EXPECT_EQ(indicator->content()->property("style").toInt(), 1);
    EXPECT_EQ(indicator->content()->width(), 48);

    // Each start and stop is signalled once.
    QSignalSpy stopped(indicator.get(), &CNativeActivityIndicator::stopped);
    indicator->stop();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(indicator->content()->property("running").toBool());
    EXPECT_FALSE(indicator->content()->isVisible());
    // Only the started spy is emptied. The stopped spy keeps its count, which is why the second
    // stop below brings it to 2.
    started->clear();
    indicator->setRunning(true);
    EXPECT_EQ(started->count(), 1);
    EXPECT_TRUE(indicator->content()->property("running").toBool());
    indicator->stop();
    EXPECT_EQ(stopped.count(), 2);
}

TEST_F(NativeViewsTest, EqualValuesSignalNoChange)
{
    auto indicator = make<CNativeActivityIndicator>(kIndicator);
    ASSERT_TRUE(indicator);
    QSignalSpy colorChanged(indicator.get(), &CNativeActivityIndicator::colorChanged);
    indicator->setColor(QColor(10, 20, 30));
    indicator->setColor(QColor(10, 20, 30));
    EXPECT_EQ(colorChanged.count(), 1);
    EXPECT_EQ(indicator->content()->property("color").value<QColor>(), QColor(10, 20, 30));

    QSignalSpy posChanged(indicator.get(), &CNativeActivityIndicator::posChanged);
    // The moves build on each other. Offsets of 1e-13 or 0.5e-12 from the origin count as no move,
    // 1e-9 does; the fourth row repeats the third and is therefore equal to the position already
    // held.
    const struct
    {
        QPointF pos;
        int changes;
    } tbl_moves[] = {
        {QPointF(0.5e-12, 0.5e-12), 0},
        {QPointF(0, 1e-13), 0},
        {QPointF(1e-9, 0), 1},
        {QPointF(1e-9, 0), 0},
        {QPointF(3, 4), 1},
    };
    for (const auto& move : tbl_moves) {
        posChanged.clear();
        indicator->setPos(move.pos);
        EXPECT_EQ(posChanged.count(), move.changes) << move.pos.x() << " " << move.pos.y();
    }
}

TEST_F(NativeViewsTest, PickingADaySetsTheSelectedDateOnce)
{
    const QDateTime start(QDate(2026, 3, 10), QTime(0, 0));
    // Both dates are set before the content exists, so the checks that follow show that completion
    // carries them over to it.
    auto picker = make<CNativeDateTimePicker>(kPicker, [&](CNativeDateTimePicker* view) {
        view->setSelectedDateTime(start);
        view->setMinimumDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    });
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->isInitialized());
    QQuickItem* content = picker->content();
    EXPECT_EQ(content->property("selectedDate").toDateTime().date(), start.date());
    EXPECT_EQ(content->property("minimumDate").toDateTime().date(), QDate(2026, 1, 1));
    const QDateTime maximumBefore = content->property("maximumDate").toDateTime();
    // An invalid date leaves the content's maximum as it was instead of clearing it.
    picker->setMaximumDateTime(QDateTime());
    EXPECT_EQ(content->property("maximumDate").toDateTime(), maximumBefore);

    QObject* grid = content->findChild<QObject*>(QStringLiteral("monthGrid"));
    ASSERT_NE(grid, nullptr);
    // The grid counts months from 0 as JavaScript does, so 2 is March, while QDate counts from 1
    // and takes 3 for the same month.
    EXPECT_EQ(grid->property("month").toInt(), 2);
    QSignalSpy selected(picker.get(), &CNativeDateTimePicker::selectedDateTimeChanged);
    // Emits the grid's signal directly, so the test depends neither on the cell's position nor on
    // a shown window.
    ASSERT_TRUE(QMetaObject::invokeMethod(grid, "clicked", Q_ARG(QDate, QDate(2026, 3, 17))));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(picker->selectedDateTime().date(), QDate(2026, 3, 17));
    // A day before the minimum is not taken.
    ASSERT_TRUE(QMetaObject::invokeMethod(grid, "clicked", Q_ARG(QDate, QDate(2025, 12, 31))));
    // 31 December 2025 is one day before the minimum of 1 January 2026, so the count stays at the
    // one signal of 17 March.
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(picker->selectedDateTime().date(), QDate(2026, 3, 17));
    // Mode and resolution are kept.
    EXPECT_EQ(picker->mode(), CNativeDateTimePicker::DateAndTime);
    picker->setMode(CNativeDateTimePicker::Date);
    EXPECT_EQ(picker->mode(), CNativeDateTimePicker::Date);
}

TEST_F(NativeViewsTest, TheHelperGivesAnItemsSceneRectangleAndZeroForAnythingElse)
{
    QQuickWindow window;
    // Declared after its parent, as inner is after outer: locals are destroyed in reverse order,
    // so each item leaves its parent before the parent would delete it as a child.
    QQuickItem outer(window.contentItem());
    outer.setPosition(QPointF(10, 20));
    QQuickItem inner(&outer);
    inner.setPosition(QPointF(5, 6));
    inner.setSize(QSizeF(30, 40));
    CNativeHelper helper;
    // Positions add up along the parents: 10 + 5 = 15 and 20 + 6 = 26, and the size stays 30 by
    // 40.
    EXPECT_EQ(helper.absRectOfQQuickItem(QVariant::fromValue(&inner)), QRectF(15, 26, 30, 40));
    EXPECT_EQ(helper.absRectOfQQuickItem(QVariant::fromValue<QObject*>(&inner)), QRectF(15, 26, 30, 40));
    QObject plain;
    // A number, an object that is no item, an invalid variant and a string. Each gets a log
    // capture of its own, so the count of 1 holds for every value separately.
    const QVariant tbl_others[] = {QVariant(42), QVariant::fromValue(&plain), QVariant(), QVariant(QStringLiteral("x"))};
    for (const QVariant& other : tbl_others) {
        const QmLogCapture log;
        EXPECT_EQ(helper.absRectOfQQuickItem(other), QRectF(0, 0, 0, 0));
        EXPECT_EQ(log.count(QStringLiteral("Passed parameter is not a QQuickItem!")), 1);
    }
}

} // namespace

// The error the user should see now.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "models/CErrorList.h"

namespace {

TEST(ErrorListTest, ShowErrorReplacesTheListAndPagingStopsAtTheEnds)
{
    CErrorList* list = CErrorList::instance();
    EXPECT_EQ(list, CErrorList::instance());
    QSignalSpy changed(list, &CErrorList::errorChanged);
    list->showError(QStringLiteral("ic_warning"), QStringLiteral("first"), 17, QStringLiteral("details"));
    // The empty texts and the code 0 must overwrite what the first error set; nothing of it may
    // shine through.
    list->showError(QString(), QStringLiteral("second"), 0, QString());
    EXPECT_EQ(changed.count(), 2);
    // The list is one shared instance and may hold entries from earlier; the count is 1 because
    // showError replaces them.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->index(), 0);
    EXPECT_EQ(list->error(), QStringLiteral("second"));
    EXPECT_EQ(list->icon(), QString());
    EXPECT_EQ(list->code(), 0);
    EXPECT_EQ(list->info(), QString());

    changed.clear();
    // With a single entry, index 0 is both ends, so neither step moves and neither may raise
    // errorChanged.
    list->next();
    list->prev();
    EXPECT_EQ(changed.count(), 0) << "nothing before the first or after the last entry";
    EXPECT_EQ(list->index(), 0);
    // What the QML reads, by property name.
    EXPECT_EQ(list->property("error").toString(), QStringLiteral("second"));
    EXPECT_EQ(list->property("count").toInt(), 1);
}

} // namespace

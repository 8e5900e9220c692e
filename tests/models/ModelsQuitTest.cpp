#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ListModelTestUtil.h"
#include "QmTestChild.h"
#include "QmTestUtil.h"

namespace {

// The body of the child below: models that fetched, one of them still
// fetching, live until the application object goes, as in the program.
TEST(ModelsQuitTest, DISABLED_BuildsModelsAndQuits)
{
    CLoginGate::open();
    auto* first = CTestListModel::makeFetcher();
    first->setRows(QVariant(), {testRow(1, QStringLiteral("a"), 1), testRow(2, QStringLiteral("b"), 2)});
    auto* model = new CTestListModel(first);
    model->setParent(qApp);
    QSignalSpy fetched(model, &CDataListModel::dataFetched);
    model->init();
    ASSERT_TRUE(qmWaitFor([&] { return fetched.count() == 1; }));
    auto* gone = new CTestListModel(CTestListModel::makeFetcher());
    gone->init();
    delete gone;
    auto* busy = new CTestListModel(CTestListModel::makeFetcher());
    busy->setParent(qApp);
    busy->init();
    QObject guard;
    execAsync(&guard, [] {});
    execServerAsync(&guard, [] {});
}

TEST(ModelsQuitTest, AProgramThatBuiltModelsQuitsCleanly)
{
    QmTestChild child(QStringLiteral("ModelsQuitTest.DISABLED_BuildsModelsAndQuits"));
    ASSERT_TRUE(child.start());
    EXPECT_TRUE(child.finish());
    const QByteArray output = child.output();
    EXPECT_TRUE(child.passed()) << output.constData();
    EXPECT_FALSE(output.contains("Sanitizer")) << output.constData();
}

} // namespace

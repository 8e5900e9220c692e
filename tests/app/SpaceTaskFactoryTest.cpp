// The program's maker of tasks hands the Space manager the real multi-Space
// log poller, so Spaces on servers of the command protocol are polled.
#include <memory>

#include <gtest/gtest.h>

#include "app/CSpaceTaskFactory.h"
#include "core/CSpaceManager.h"
#include "transfer/CMultiGetLogTask.h"

TEST(SpaceTaskFactoryTest, MakesTheMultiSpaceLogPoller)
{
    CSpaceTaskFactory factory;
    std::unique_ptr<CTask> task(factory.createMultiLogTask(spaceManager()));
    ASSERT_NE(dynamic_cast<CMultiGetLogTask*>(task.get()), nullptr);
    EXPECT_EQ(task->typeCode(), CMultiGetLogTask::kTypeCode);
    EXPECT_EQ(task->name(), QStringLiteral("CMultiGetLogTask"));
}

#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace slate::platform;

TEST(ProgramFolder, OverrideEndsInSeparatorAndCanBeReset)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    EXPECT_EQ(programFolder(), dir.path() + "/");
    setProgramFolder({});
    EXPECT_TRUE(programFolder().endsWith('/'));
    EXPECT_FALSE(executableFolder().isEmpty());
}

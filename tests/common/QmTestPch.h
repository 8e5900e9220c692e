#pragma once
#ifdef __cplusplus
#include <QtCore/QtCore>
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#endif

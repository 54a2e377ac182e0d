/*
 * Passes whenever the test program builds and runs; nothing is created.
 */
#include <gtest/gtest.h>
#include "platform/scene/GameObject.h"
TEST(Smoke, Builds) { SUCCEED(); }

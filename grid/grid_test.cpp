#include <gtest/gtest.h>
TEST(GridPlaceholder, Builds) {}

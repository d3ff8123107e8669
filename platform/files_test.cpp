#include <gtest/gtest.h>
TEST(FilesPlaceholder, Builds) {}

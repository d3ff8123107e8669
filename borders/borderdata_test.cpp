// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/borderdata.h"

#include <gtest/gtest.h>

#include "borders/embedded.h"

namespace hranovo {
namespace {

TEST(BuiltinBorders, HoldTheCountriesOfTheMap) {
  std::string codes;
  for (const Country& country : builtin_borders().countries) codes += country.code + " ";
  EXPECT_EQ(codes, "AT BY CZ DE HU IT PL RO SK UA ");
  ASSERT_NE(builtin_borders().find("CZ"), nullptr);
  EXPECT_EQ(builtin_borders().find("CZ")->name, "Czech Republic");
  EXPECT_EQ(builtin_borders().find("CZ")->rings.at(0).points.size(), 3188u);
  EXPECT_EQ(builtin_borders().find("XX"), nullptr);
  EXPECT_EQ(builtin_borders().find("cz"), nullptr);
}

}  // namespace
}  // namespace hranovo

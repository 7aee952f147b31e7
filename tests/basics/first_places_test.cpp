// Where each text was first seen: the first place of a text stays however often it comes again,
// every text added is found again after the table has grown many times over, and texts that
// differ only in their last byte, or are empty, are apart.
#include <gtest/gtest.h>

#include <string>

#include "basics/first_places.h"

namespace brindlemark {
namespace {

TEST(FirstPlaces, KeepsTheFirstPlaceOfEachTextThroughGrowth) {
  FirstPlaces places;
  EXPECT_EQ(places.Find("anything"), FirstPlaces::npos);
  constexpr std::size_t kTexts = 5000;  // grows from 16 slots to 16384
  for (std::size_t i = 0; i < kTexts; ++i) {
    const std::string text = "key." + std::to_string(i);
    ASSERT_EQ(places.Add(text, i), i) << text;
    ASSERT_EQ(places.Add(text, i + kTexts), i) << text << " took a later place";
  }
  for (std::size_t i = 0; i < kTexts; ++i) {
    EXPECT_EQ(places.Find("key." + std::to_string(i)), i);
  }
  EXPECT_EQ(places.Find("key." + std::to_string(kTexts)), FirstPlaces::npos);
  EXPECT_EQ(places.Find("key."), FirstPlaces::npos);
}

TEST(FirstPlaces, TextsThatDifferInOneByteOrAreEmptyAreApart) {
  FirstPlaces places;
  EXPECT_EQ(places.Add("", 7), 7u);
  EXPECT_EQ(places.Add(std::string("a\0b", 3), 8), 8u);
  EXPECT_EQ(places.Add(std::string("a\0c", 3), 9), 9u);
  EXPECT_EQ(places.Add("a", 10), 10u);
  EXPECT_EQ(places.Find(""), 7u);
  EXPECT_EQ(places.Find(std::string("a\0b", 3)), 8u);
  EXPECT_EQ(places.Find(std::string("a\0c", 3)), 9u);
  EXPECT_EQ(places.Find("a"), 10u);
  EXPECT_EQ(places.Find(std::string("a\0", 2)), FirstPlaces::npos);
}

}  // namespace
}  // namespace brindlemark

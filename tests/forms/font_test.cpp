// The font object: which setters notify, the bold/weight rule, subscriptions, stored form.
#include "forms/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace brindlemark::forms {
namespace {

// One step applied to a font that starts with the default attributes, in sequence: what it
// notifies ("" for nothing) and Bold and Weight afterwards.
TEST(Font, NotifiesOnlyRealChangesAndKeepsBoldAndWeightInStep) {
  struct Step {
    const char* what;
    std::function<void(Font&)> apply;
    std::string notified;
    bool bold;
    std::int16_t weight;
  };
  const std::vector<Step> steps = {
      {"Bold false on regular", [](Font& f) { f.SetBold(false); }, "", false, 400},
      {"Bold true", [](Font& f) { f.SetBold(true); }, "Bold", true, 700},
      {"Bold true again", [](Font& f) { f.SetBold(true); }, "", true, 700},
      {"Weight 650", [](Font& f) { f.SetWeight(650); }, "Weight", true, 650},
      {"Bold true keeps 650", [](Font& f) { f.SetBold(true); }, "", true, 650},
      {"Weight 600 still bold", [](Font& f) { f.SetWeight(600); }, "Weight", true, 600},
      {"Weight 599", [](Font& f) { f.SetWeight(599); }, "Weight", false, 599},
      {"Bold false keeps 599", [](Font& f) { f.SetBold(false); }, "", false, 599},
      {"Weight 599 again", [](Font& f) { f.SetWeight(599); }, "", false, 599},
      {"Bold true from 599", [](Font& f) { f.SetBold(true); }, "Bold", true, 700},
      {"Bold false", [](Font& f) { f.SetBold(false); }, "Bold", false, 400},
      {"Name", [](Font& f) { f.SetName(L"Tahoma"); }, "Name", false, 400},
      {"Name again", [](Font& f) { f.SetName(L"Tahoma"); }, "", false, 400},
      {"Size", [](Font& f) { f.SetSize(12); }, "Size", false, 400},
      {"Size again", [](Font& f) { f.SetSize(12); }, "", false, 400},
      {"Italic", [](Font& f) { f.SetItalic(true); }, "Italic", false, 400},
      {"Italic again", [](Font& f) { f.SetItalic(true); }, "", false, 400},
      {"Underline", [](Font& f) { f.SetUnderline(true); }, "Underline", false, 400},
      {"Strikethrough", [](Font& f) { f.SetStrikethrough(true); }, "Strikethrough", false, 400},
      {"Strikethrough off", [](Font& f) { f.SetStrikethrough(false); }, "Strikethrough", false,
       400},
      {"Charset", [](Font& f) { f.SetCharset(238); }, "Charset", false, 400},
      {"Charset again", [](Font& f) { f.SetCharset(238); }, "", false, 400},
  };
  auto font = Font::Create();
  std::vector<std::string> notified;
  // Each subscriber sees the new value already stored.
  std::vector<bool> boldSeen;
  auto subscription = font->Subscribe([&](std::string_view attribute) {
    notified.emplace_back(attribute);
    boldSeen.push_back(font->Bold());
  });
  for (const Step& step : steps) {
    notified.clear();
    boldSeen.clear();
    step.apply(*font);
    const std::vector<std::string> expected =
        step.notified.empty() ? std::vector<std::string>{} : std::vector{step.notified};
    EXPECT_EQ(notified, expected) << step.what;
    EXPECT_EQ(font->Bold(), step.bold) << step.what;
    EXPECT_EQ(font->Weight(), step.weight) << step.what;
    if (!boldSeen.empty()) {
      EXPECT_EQ(boldSeen.front(), step.bold) << step.what;
    }
  }
  EXPECT_EQ(font->Name(), L"Tahoma");
  EXPECT_EQ(font->Size(), 12.0f);
  EXPECT_TRUE(font->Italic());
  EXPECT_TRUE(font->Underline());
  EXPECT_FALSE(font->Strikethrough());
  EXPECT_EQ(font->Charset(), 238);
}

TEST(Font, SubscriptionsEndWithTheirTokenAndSurviveTheFont) {
  auto font = Font::Create();
  int first = 0, second = 0;
  auto a = font->Subscribe([&](std::string_view) { ++first; });
  {
    auto b = font->Subscribe([&](std::string_view) { ++second; });
    EXPECT_EQ(font->SubscriberCount(), 2u);
    font->SetItalic(true);
  }
  font->SetItalic(false);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(font->SubscriberCount(), 1u);

  FontSubscription moved = std::move(a);
  EXPECT_TRUE(moved.Active());
  EXPECT_FALSE(a.Active());  // NOLINT(bugprone-use-after-move): a moved-from token is inactive
  moved.Reset();
  font->SetItalic(true);
  EXPECT_EQ(first, 2);

  auto late = font->Subscribe([](std::string_view) {});
  font.reset();
  EXPECT_FALSE(late.Active());
  late.Reset();  // harmless after the font is gone
}

// A subscriber may drop another subscription, or the last reference to the font, while the
// font is notifying; the dropped subscriber is not called, and nothing is used after free.
TEST(Font, SubscribersMayUnsubscribeAndDropTheFontWhileNotified) {
  auto font = Font::Create();
  std::vector<std::string> calls;
  FontSubscription second;
  auto first = font->Subscribe([&](std::string_view) {
    calls.push_back("first");
    second.Reset();
    font.reset();  // the last reference: the font goes while its setter runs
  });
  second = font->Subscribe([&](std::string_view) { calls.push_back("second"); });
  font->SetUnderline(true);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(font, nullptr);
}

TEST(Font, SnapshotCloneAndTheBagsStoredForm) {
  const FontData data{u"Verdana", 9.75f, true, true, true, true, 800, 204};
  auto font = Font::Create(data);
  EXPECT_EQ(font->Snapshot(), data);
  EXPECT_EQ(font->Name(), L"Verdana");

  int notified = 0;
  auto subscription = font->Subscribe([&](std::string_view) { ++notified; });
  auto clone = font->Clone();
  EXPECT_EQ(clone->Snapshot(), data);
  EXPECT_EQ(clone->SubscriberCount(), 0u);
  clone->SetSize(20);
  EXPECT_EQ(font->Size(), 9.75f);
  EXPECT_EQ(notified, 0);

  PropertyBag bag;
  ASSERT_TRUE(WriteFont(bag, "Font", font, nullptr));
  auto fallback = Font::Create();
  auto missing = ReadFont(bag, "Other", fallback);
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, fallback);  // the default object itself
  auto stored = ReadFont(*ParsePropertyBag(WritePropertyBag(bag)), "Font", fallback);
  ASSERT_TRUE(stored);
  EXPECT_NE(*stored, font);
  EXPECT_EQ((*stored)->Snapshot(), data);

  EXPECT_FALSE(WriteFont(bag, "Font", nullptr, fallback));
  ASSERT_TRUE(bag.WriteInt16("NotAFont", 1, 1));
  EXPECT_FALSE(ReadFont(bag, "NotAFont", fallback));
}

// The size-to-height conversion is defined for every float and dpi: the rounding of ordinary
// sizes, nothing for sizes that are no size, and at most the largest font for huge ones.
TEST(FontHeight, EveryFloatGivesAHeightAGdiFontCanHave) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float size;
    int dpi;
    std::int32_t height;
  };
  const Case cases[] = {
      {8.25f, 96, -11},      {10.125f, 96, -14},   {2160, 96, -2880},
      {2160.5f, 96, -2880},  {100000, 96, -2880},  {1.7e9f, 96, -2880},
      {3e38f, 96, -2880},    {kInfinity, 96, -2880},
      {0, 96, 0},            {-8.25f, 96, 0},      {-kInfinity, 96, 0},
      {kNaN, 96, 0},         {std::numeric_limits<float>::denorm_min(), 96, 0},
      {8.25f, 0, 0},         {8.25f, -96, 0},
      {2160, std::numeric_limits<int>::max(), -std::numeric_limits<std::int32_t>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontHeightForDpi(c.size, c.dpi), c.height) << c.size << " pt at " << c.dpi;
  }
}

}  // namespace
}  // namespace brindlemark::forms

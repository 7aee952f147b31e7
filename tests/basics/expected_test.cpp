// Expected keeps exactly one of its value and its error alive: copies, moves and assignments
// between a value and a failure (strings, so the sanitizers see a leak or a double free), and
// reading the member it does not hold stops the program instead of reading the other one.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "basics/expected.h"

namespace brindlemark {
namespace {

using Text = Expected<std::string, std::string>;

Text Value() { return std::string(40, 'v'); }
Text Failure() { return Fail(std::string(40, 'e')); }

TEST(Expected, CopiesMovesAndAssignmentsKeepTheMemberTheyHold) {
  struct Case {
    Text (*from)();
    Text (*into)();
  };
  for (const Case& c : {Case{Value, Value}, Case{Value, Failure}, Case{Failure, Value},
                        Case{Failure, Failure}}) {
    const Text source = c.from();
    const bool ok = source.has_value();
    const std::string held = ok ? *source : source.error();

    Text copied = source;
    Text moved = Text(source);
    Text assigned = c.into();
    assigned = source;
    Text moveAssigned = c.into();
    moveAssigned = Text(source);
    Text self = c.into();
    const bool selfOk = self.has_value();
    self = *&self;

    for (const Text* result : {&copied, &moved, &assigned, &moveAssigned}) {
      ASSERT_EQ(result->has_value(), ok);
      EXPECT_EQ(ok ? **result : result->error(), held);
    }
    EXPECT_EQ(self.has_value(), selfOk);
    EXPECT_EQ(source.has_value() ? *source : source.error(), held) << "a copy took the source's member";
  }
}

TEST(ExpectedDeathTest, ReadingTheMemberItDoesNotHoldStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Text failure = Failure();
  const Text value = Value();
  const Expected<void, std::string> done;
  // The reason is said before the stop, where the tool's user sees it.
  const char* reason = "read a result that was not there";
  EXPECT_DEATH((void)failure.value(), reason);
  EXPECT_DEATH((void)failure->size(), reason);
  EXPECT_DEATH((void)value.error(), reason);
  EXPECT_DEATH((void)done.error(), reason);
}

}  // namespace
}  // namespace brindlemark

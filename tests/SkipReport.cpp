// Linked into every test program: when tests were skipped and none failed, the program says so in one
// line that CTest takes for a skip (SKIP_REGULAR_EXPRESSION), so a skipped test never shows as passed.
// Failures keep failing: the line is not written when any test failed.
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class TSkipReport : public ::testing::EmptyTestEventListener {
  void OnTestProgramEnd(const ::testing::UnitTest& Unit) override {
    if (Unit.Passed() && Unit.skipped_test_count() > 0)
      std::printf("Tests skipped, none failed: %d skipped\n", Unit.skipped_test_count());
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TSkipReport);
  return true;
}();

} // namespace

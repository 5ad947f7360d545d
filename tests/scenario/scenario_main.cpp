// Runs a scenario suite. Google Test's usual printer also hands every failure
// to OutputDebugStringA on Windows; under Wine on an emulated CPU that call can
// bring the process down and lose the rest of the report. Failures are
// printed here, on stdout only, and every other event by the usual printer.
#include <stdio.h>

#include <gtest/gtest.h>

namespace {

using ::testing::TestEventListener;
using ::testing::TestPartResult;

class StdoutFailurePrinter : public TestEventListener {
 public:
  explicit StdoutFailurePrinter(TestEventListener* usual) : usual_(usual) {}
  ~StdoutFailurePrinter() override { delete usual_; }

  void OnTestPartResult(const TestPartResult& result) override {
    if (result.type() == TestPartResult::kSuccess) return;
    const char* kind = result.type() == TestPartResult::kSkip ? "Skipped" : "Failure";
    if (result.file_name() != nullptr) {
      printf("%s:%d: %s\n%s\n", result.file_name(), result.line_number(), kind, result.message());
    } else {
      printf("%s\n%s\n", kind, result.message());
    }
    fflush(stdout);
  }

  void OnTestProgramStart(const ::testing::UnitTest& test) override { usual_->OnTestProgramStart(test); }
  void OnTestIterationStart(const ::testing::UnitTest& test, int iteration) override {
    usual_->OnTestIterationStart(test, iteration);
  }
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& test) override { usual_->OnEnvironmentsSetUpStart(test); }
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& test) override { usual_->OnEnvironmentsSetUpEnd(test); }
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override { usual_->OnTestSuiteStart(suite); }
  void OnTestStart(const ::testing::TestInfo& info) override { usual_->OnTestStart(info); }
  void OnTestEnd(const ::testing::TestInfo& info) override { usual_->OnTestEnd(info); }
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override { usual_->OnTestSuiteEnd(suite); }
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& test) override {
    usual_->OnEnvironmentsTearDownStart(test);
  }
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& test) override { usual_->OnEnvironmentsTearDownEnd(test); }
  void OnTestIterationEnd(const ::testing::UnitTest& test, int iteration) override {
    usual_->OnTestIterationEnd(test, iteration);
  }
  void OnTestProgramEnd(const ::testing::UnitTest& test) override { usual_->OnTestProgramEnd(test); }

 private:
  TestEventListener* usual_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  TestEventListener* usual = listeners.Release(listeners.default_result_printer());
  if (usual != nullptr) listeners.Append(new StdoutFailurePrinter(usual));
  return RUN_ALL_TESTS();
}

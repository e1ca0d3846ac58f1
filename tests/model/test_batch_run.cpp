// Work on many files on a worker thread, and the message at its end.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "model/batch_run.h"
#include "model/update_report.h"

// Start is given 50 steps. The step pushes to seen without a lock, and the check below expects the
// indices 0 to 49 in order, one step after another.
TEST(BatchRun, RunsEveryStepInOrderAndNotifiesAtTheEnd) {
    std::vector<std::size_t> seen;
    std::atomic<int> notices{0};
    const auto run = BatchRun::Start(
        50, [&](std::size_t index) { seen.push_back(index); }, [&] { ++notices; });
    // Wait blocks until the run ends, so seen and notices are complete when they are read.
    run->Wait();
    ASSERT_TRUE(run->finished());
    EXPECT_EQ(run->done(), 50u);
    ASSERT_EQ(seen.size(), 50u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i);
    // Never taken notice of: one notice for the first step, one at the end.
    EXPECT_EQ(notices, 2);
}

// Step 2 holds the run until the test has called Cancel, so the cancel is certain to arrive while
// a step is under way.
TEST(BatchRun, CancelStopsBeforeTheNextStep) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inStep = false;
    bool release = false;
    std::vector<std::size_t> seen;
    const auto run = BatchRun::Start(
        5,
        [&](std::size_t index) {
            std::unique_lock<std::mutex> lock(mutex);
            seen.push_back(index);
            if (index != 2) return;
            inStep = true;
            changed.notify_all();
            // The wait gives up the mutex, which lets the test thread lock it, cancel the run and
            // then release the step.
            changed.wait(lock, [&] { return release; });
        },
        nullptr);
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return inStep; });
        // Cancel comes before release is set, so the run has seen it by the time step 2 returns,
        // and no step 3 starts.
        run->Cancel();
        release = true;
        changed.notify_all();
    }
    run->Wait();
    EXPECT_TRUE(run->finished());
    EXPECT_TRUE(run->cancelled());
    // The step under way was finished; none began after it.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(run->done(), 3u);
}

TEST(BatchRun, SeveralWorkersRunEachStepOnce) {
    // These are atomics because four workers may count at once; each count must end at exactly 1.
    std::vector<std::atomic<int>> runs(300);
    std::atomic<int> notices{0};
    const auto run = BatchRun::Start(
        runs.size(), [&](std::size_t index) { ++runs[index]; }, [&] { ++notices; }, nullptr, 4);
    run->Wait();
    ASSERT_TRUE(run->finished());
    EXPECT_EQ(run->done(), runs.size());
    for (const std::atomic<int>& count : runs) EXPECT_EQ(count, 1);
    // With four workers the number of notices is not fixed; the test only requires at least two.
    EXPECT_GE(notices, 2);
}

namespace {

FileOutcome Updated() {
    FileOutcome outcome;
    outcome.handled = true;
    return outcome;
}

// Built on Updated, so a failed file still counts as handled. The two flags mark a failure in the
// ID3v2 tag after the ID3v1 tag was written.
FileOutcome Failed(const std::string& message, bool inV2 = false, bool v1Written = false) {
    FileOutcome outcome = Updated();
    outcome.failure = message;
    outcome.failedInV2 = inV2;
    outcome.v1Changed = v1Written;
    return outcome;
}

}  // namespace

TEST(UpdateReport, SaysHowManyFilesWereUpdatedAndNamesEachFailure) {
    const std::vector<std::string> paths = {"C:\\m\\a.mp3", "C:\\m\\b.mp3", "C:\\m\\c.mp3",
                                            "C:\\m\\d.mp3", "/m/e.mp3"};
    struct Case {
        const char* name;
        std::vector<FileOutcome> outcomes;
        bool success;
        std::string text;
    };
    // Each file is named by the part after its last separator, backslash or slash, as a.mp3
    // through e.mp3 show.
    const Case cases[] = {
        {"all_updated", std::vector<FileOutcome>(5, Updated()), true,
         "Updated the tags of 5 files."},
        {"one_failed",
         {Updated(), Failed("Can't open the file C:\\m\\b.mp3!"), Updated(), Updated(), Updated()},
         false,
         "Updated the tags of 4 of 5 files.\n\nThis file was not updated:\n"
         "b.mp3: Can't open the file C:\\m\\b.mp3!"},
        {"one_tag_of_two",
         {Updated(), Updated(), Updated(), Updated(), Failed("refused", true, true)},
         false,
         "Updated the tags of 4 of 5 files.\n\nThis file was not updated:\n"
         "e.mp3: the ID3v1 tag was written, the ID3v2 tag was not: refused"},
        {"cancelled",
         {Updated(), Failed("x"), FileOutcome{}, FileOutcome{}, FileOutcome{}},
         false,
         "Updated the tags of 1 of 5 files. Cancelled: 3 files were left as they were.\n\n"
         "This file was not updated:\nb.mp3: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateReport report = ReportOf(paths, c.outcomes);
        EXPECT_EQ(report.success, c.success);
        EXPECT_EQ(report.text, c.text);
    }
}

TEST(UpdateReport, ListsTwentyFailuresAndCountsTheRest) {
    const std::vector<std::string> paths(25, "f.mp3");
    // With 25 failures the heading turns plural, 20 files are listed, and the other 25 - 20 = 5
    // are counted.
    const UpdateReport report = ReportOf(paths, std::vector<FileOutcome>(25, Failed("no")));
    EXPECT_FALSE(report.success);
    EXPECT_NE(report.text.find("These files were not updated:"), std::string::npos);
    EXPECT_NE(report.text.find("\n... and 5 more files."), std::string::npos) << report.text;
}

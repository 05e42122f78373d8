#include "foundation/StackSpace.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace {

// Descends until the guard says stop; the guard must say so before a small
// stack overflows.
int DescendWhileThereIsSpace(int depth) {
    volatile char frame[4096];
    frame[0] = 0;
    if (!HasStackSpace())
        return depth;
    return DescendWhileThereIsSpace(depth + 1) + frame[0]; // no tail call
}

TEST(StackSpaceTest, DeepRecursionStopsOnASmallStack) {
    EXPECT_TRUE(HasStackSpace());
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    struct Result {
        bool shallow;
        int depth;
    } result{};
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      auto* r = static_cast<Result*>(arg);
                      r->shallow = HasStackSpace();
                      r->depth = DescendWhileThereIsSpace(0);
                      return nullptr;
                  },
                  &result),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(result.shallow);
    EXPECT_GT(result.depth, 10);
    EXPECT_LT(result.depth, 256); // stopped well before 1 MB of 4 KB frames
}

} // namespace

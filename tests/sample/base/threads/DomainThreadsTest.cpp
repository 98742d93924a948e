// The sample library's domain as the audio thread and the user-interface thread reach it at once.
#include "sample/base/Domain.h"
#include "sample/base/Loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class DomainThreadsTest : public ::testing::Test {
protected:
    void TearDown() override { SL::SetDomain(nullptr); }
};

// The first calls may come from the audio thread and the user-interface thread at once: they must
// agree on one domain.
TEST_F(DomainThreadsTest, ConcurrentFirstCallsAgree) {
    for (int round = 0; round < 20; ++round) {
        SL::SetDomain(nullptr);
        std::vector<SL::IDomain*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] {
                SL::CLoop loop;
                seen[i] = SL::GetDomain();
            });
        for (auto& thread : threads)
            thread.join();
        for (SL::IDomain* domain : seen)
            ASSERT_EQ(domain, seen.front());
        ASSERT_EQ(SL::GetDomain(), seen.front());
    }
}

} // namespace

// The descriptor helpers on a pipe fed by another thread, and on descriptors they cannot use.
#include "foundation/FileOperation.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

TEST(FileOperationTest, DescriptorHelpersGoOnToTheEndAndReportErrors) {
    // More than one read's worth, arriving in pieces through a pipe.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const std::string sent(100000, 'q');
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size(); at += 7000)
            GT::WriteAllToDescriptor(pipeFds[1], sent.data() + at,
                                     std::min<std::size_t>(7000, sent.size() - at));
        ::close(pipeFds[1]);
    });
    std::string received = "kept:";
    EXPECT_TRUE(GT::ReadAllFromDescriptor(pipeFds[0], received));
    writer.join();
    ::close(pipeFds[0]);
    EXPECT_EQ(received, "kept:" + sent);

    qmtest::TempDir dir;
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    std::string text;
    EXPECT_FALSE(GT::ReadAllFromDescriptor(folder, text));
    EXPECT_FALSE(GT::WriteAllToDescriptor(folder, "x", 1));
    ::close(folder);
}

} // namespace

// A frame source that records the prefetches asked of it (from any thread)
// and draws as the default source does.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/FrameSource.h"

namespace test_support {

class PrefetchRecorder final : public media::FrameSource {
public:
    void Prefetch(const std::string& hostPath) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        paths_.push_back(hostPath);
    }
    // The paths asked for so far.
    std::vector<std::string> Paths()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return paths_;
    }
    // As Paths, forgetting them.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return std::exchange(paths_, {});
    }

private:
    std::mutex lock_;
    std::vector<std::string> paths_;
};

} // namespace test_support

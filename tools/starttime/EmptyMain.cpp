// The floor of the program's start: an empty main() linked against the
// libraries the program loads at start (see CMakeLists.txt), which reports
// "cued" at once, as the program does when VELMORASTINE_CUE_MARK is set.
//
// Built as start_reads with VM_START_READS, it first does the one part of
// the program's start that grows with the card: it lists the card's DATA
// folder and reads the 102 header bytes of each recording as the program's
// scan does (an open, a seek to the end for the size, a read, a close), on
// about as many threads as the program reads with. What the program takes
// beyond it is its own work.
#include <unistd.h>

#ifdef VM_START_READS
#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <string>
#include <thread>
#include <vector>

namespace {

void ReadHeaders()
{
    DIR* folder = opendir("DATA");
    if (folder == nullptr)
        return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(folder)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ASF") == 0)
            names.push_back(name);
    }
    const int fd = dirfd(folder);
    std::atomic<std::size_t> next{0};
    const auto read = [&] {
        unsigned char header[102];
        for (std::size_t from; (from = next.fetch_add(16)) < names.size();)
            for (std::size_t k = from; k < std::min(from + 16, names.size()); ++k) {
                const int file = openat(fd, names[k].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
                if (file < 0)
                    continue;
                if (lseek(file, 0, SEEK_END) >= 0 && pread(file, header, sizeof header, 0) < 0)
                    header[0] = 0;
                close(file);
            }
    };
    // About the program's number of readers: six at most, two cores left
    // to its other work.
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned threads = std::clamp(cores > 2 ? cores - 2 : 1u, 1u, 6u);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back([&] {
            // A table of descriptors of its own, as the program's readers
            // have: opens and closes then take no shared lock.
            close_range(static_cast<unsigned>(fd) + 1, ~0u, CLOSE_RANGE_UNSHARE);
            read();
        });
    read();
    for (std::thread& t : helpers)
        t.join();
    closedir(folder);
}

} // namespace
#endif

int main()
{
#ifdef VM_START_READS
    ReadHeaders();
#endif
    static const char marker[] = "velmorastine: cued\n";
    return write(STDERR_FILENO, marker, sizeof marker - 1) < 0 ? 1 : 0;
}

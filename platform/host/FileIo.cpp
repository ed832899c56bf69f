/*
 * Wraps the POSIX calls the layer uses on host files. Every open goes through OpenRegularFile,
 * which opens without blocking and checks fstat before restoring blocking mode; OpenRegularCFile,
 * IsReadableRegularFile and ReplaceFileDurably's temporary build on it. ReplaceFileDurably names
 * temporaries with the pid and a process-wide counter, the form RemoveStaleTemporaries parses
 * back. Writes, fsyncs, reads and opens are retried on EINTR.
 */
#include "platform/host/FileIo.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace host {

namespace {

// Loops over short writes; EINTR is retried, while zero or any other error gives false, with part
// of the bytes possibly written already.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Only EINTR is retried; any other failure gives false.
bool Sync(int fd)
{
    while (::fsync(fd) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Decimal digits of text[at, end) as a number; false for none, another
// character or more than 9 digits.
bool Digits(const std::string& text, std::size_t at, std::size_t end, long& out)
{
    // The cap of 9 digits keeps out within a 32-bit long: 999999999 is below 2^31. Example: "12a"
    // gives false at 'a'.
    if (at >= end || end - at > 9)
        return false;
    out = 0;
    for (std::size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// Atomic, so threads replacing the same path at once get different temporaries; with the pid it
// makes each name distinct.
std::atomic<unsigned> gTempCounter{0};

} // namespace

// Short reads resume at at + got. End of file returns fewer bytes, e.g. 40 of 100 requested; an
// error returns -1 even after some bytes were read.
long ReadFileAt(int fd, off_t at, void* buffer, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes + got, size - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode)
{
    int fd;
    do {
        // O_NONBLOCK is always added, so open returns at once on a FIFO with no writer instead of
        // waiting.
        fd = ::open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A FIFO without a reader, opened for writing, or a device without its driver.
        if (errno == ENXIO || errno == ENODEV)
            errno = EACCES;
        return -1;
    }
    struct stat st {};
    // Anything but a regular file is closed and reported as EACCES.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) ? errno : EACCES;
        ::close(fd);
        errno = error;
        return -1;
    }
    // The caller did not ask for non-blocking I/O, so the flag added for the open is cleared; a
    // failing fcntl closes the descriptor and keeps its errno.
    if ((flags & O_NONBLOCK) == 0) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now == -1 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
    }
    return fd;
}

std::FILE* OpenRegularCFile(const std::string& hostPath, const char* mode)
{
    // Only the first character is checked; "+" anywhere gives O_RDWR, and "b" changes no flag.
    // Example: "a+" opens O_RDWR | O_CREAT | O_APPEND.
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
        errno = EINVAL;
        return nullptr;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    int flags = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w')
        flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    const int fd = OpenRegularFile(hostPath, flags, 0666);
    if (fd < 0)
        return nullptr;
    // On failure the descriptor is closed here, keeping fdopen's errno, so none leaks.
    std::FILE* f = ::fdopen(fd, mode);
    if (f == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

bool IsReadableRegularFile(const std::string& hostPath)
{
    const int fd = OpenRegularFile(hostPath, O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool ReplaceFileDurably(const std::string& path, const std::string& bytes, mode_t createMode, int keepMode,
                        FolderSync folderSync)
{
    // Example: "/s/set.ini" in process 1234 with counter 0 gives "/s/set.ini.tmp.1234.0"; O_EXCL
    // refuses to reuse an existing file.
    const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(gTempCounter++);
    const int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_EXCL, createMode);
    if (fd < 0)
        return false;
    // Write, set the mode, then fsync, so the data is on disk before the rename makes it visible;
    // with keepMode below 0, createMode under the mask stands.
    bool ok = WriteAll(fd, bytes) && (keepMode < 0 || ::fchmod(fd, static_cast<mode_t>(keepMode)) == 0) && Sync(fd);
    // close always runs, and its failure counts too.
    ok = ::close(fd) == 0 && ok;
    // Any failure removes the temporary; a failed rename leaves the old file in place.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (folderSync == FolderSync::No)
        return true;
    // The rename itself reaches the disk with the folder.
    const std::size_t slash = path.rfind('/');
    // Example: "set.ini" gives ".", "/set.ini" gives "/", "/s/set.ini" gives "/s".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // A folder that fails to open or sync still yields true: the file was already replaced.
        Sync(dir);
        ::close(dir);
    }
    return true;
}

void CloseAside(int fd)
{
    if (fd < 0)
        return;
    try {
        // The lambda holds its own copy of fd; if no thread can be started, the close happens on
        // this thread.
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const std::string prefix = name + ".tmp.";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Accepts only "<name>.tmp.<digits>.<digits>" with a positive pid; anything else is left
        // alone.
        const std::size_t dot = file.find('.', prefix.size());
        long pid = 0, n = 0;
        if (dot == std::string::npos || !Digits(file, prefix.size(), dot, pid) ||
            !Digits(file, dot + 1, file.size(), n) || pid <= 0)
            continue;
        // Signal 0 only probes; only ESRCH counts as gone, so a live process owned by another user
        // (EPERM) keeps its file.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink((folder + "/" + file).c_str());
    }
    ::closedir(dir);
}

} // namespace host

#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

std::function<bool (FileStep)>& faultHook()
{
    static std::function<bool (FileStep)> hook;
    return hook;
}

/** True when a test has asked this step to fail; sets errno as a refusing system would. */
bool failsByRequest (FileStep step)
{
    const auto& hook = faultHook();

    if (hook != nullptr && hook (step))
    {
        errno = EIO;
        return true;
    }

    return false;
}

std::string toPath (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

bool statPath (const std::string& path, struct stat& info)
{
    return ! path.empty() && ::stat (path.c_str(), &info) == 0;
}

bool writeAll (int descriptor, const char* data, std::size_t size)
{
    while (size > 0)
    {
        if (failsByRequest (FileStep::write))
            return false;

        const auto written = ::write (descriptor, data, std::min<std::size_t> (size, SSIZE_MAX));

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        data += written;
        size -= static_cast<std::size_t> (written);
    }

    return true;
}

/** 64 bits for a name nobody can guess, safe to take from any number of threads at once. */
std::uint64_t makeUniqueNumber()
{
    std::uint64_t number = 0;

    if (::getrandom (&number, sizeof (number), GRND_NONBLOCK) == static_cast<ssize_t> (sizeof (number)))
        return number;

    // Without the kernel's randomness (early at boot): the process, the time and a count, which
    // differ between every two calls; creating the file exclusively catches the rest.
    static std::atomic<std::uint64_t> counter { 0 };
    const auto time = static_cast<std::uint64_t> (juce::Time::getHighResolutionTicks());
    return (static_cast<std::uint64_t> (::getpid()) << 40) ^ (time << 16) ^ counter.fetch_add (1);
}

/** The process's file mode creation mask. umask() can only read it by changing it, which would
    race with other threads creating files; the kernel also reports it in /proc (whose files show
    no size, so they are read up to their end). */
mode_t currentUmask()
{
    constexpr mode_t usual = 022;
    char status[4096];
    std::size_t filled = 0;
    const auto descriptor = ::open ("/proc/self/status", O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return usual;

    for (ssize_t got = 0; filled < sizeof (status) - 1; filled += static_cast<std::size_t> (got))
        if ((got = ::read (descriptor, status + filled, sizeof (status) - 1 - filled)) <= 0)
            break;

    ::close (descriptor);
    status[filled] = 0;

    const auto* line = std::strstr (status, "\nUmask:");
    return line != nullptr ? static_cast<mode_t> (std::strtoul (line + 7, nullptr, 8) & 0777) : usual;
}

/** A file that is created for writing and removed again unless it is handed over by rename. Only
    its owner may read it until it is given its final mode: what it holds may be private. */
class TemporaryFile
{
public:
    explicit TemporaryFile (const std::string& targetPath)
    {
        const auto target = juce::File (targetPath);

        for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt)
        {
            // A shortened name keeps the temporary one within the system's limit on names.
            const auto name = "." + cutToUtf8Bytes (target.getFileName(), 200) + "."
                              + juce::String::toHexString (static_cast<juce::int64> (makeUniqueNumber())) + ".tmp";
            path = toPath (target.getSiblingFile (name));

            if (failsByRequest (FileStep::createTemporary))
                break;

            descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);

            if (descriptor < 0 && errno != EEXIST)
                break;
        }
    }

    ~TemporaryFile()
    {
        closeDescriptor();

        if (! handedOver && created())
            ::unlink (path.c_str());
    }

    bool created() const { return descriptor >= 0 || closed; }
    int getDescriptor() const { return descriptor; }

    bool close()
    {
        const auto failed = failsByRequest (FileStep::close);
        return closeDescriptor() && ! failed;
    }

    bool renameTo (const std::string& targetPath)
    {
        if (failsByRequest (FileStep::rename) || ::rename (path.c_str(), targetPath.c_str()) != 0)
            return false;

        handedOver = true;
        return true;
    }

private:
    bool closeDescriptor()
    {
        if (descriptor < 0)
            return true;

        const auto result = ::close (descriptor);
        descriptor = -1;
        closed = true;
        return result == 0;
    }

    std::string path;
    int descriptor = -1;
    bool closed = false;
    bool handedOver = false;
};

void flushFolder (const juce::File& folder)
{
    const auto descriptor = ::open (toPath (folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor >= 0)
    {
        ::fsync (descriptor); // the content is already safe; this only hastens the new name
        ::close (descriptor);
    }
}

} // namespace

juce::String cutToUtf8Bytes (const juce::String& text, std::size_t maxBytes)
{
    const auto start = text.getCharPointer();
    auto end = start;
    std::size_t numBytes = 0;

    while (! end.isEmpty())
    {
        numBytes += juce::CharPointer_UTF8::getBytesRequiredFor (*end);

        if (numBytes > maxBytes)
            break;

        ++end;
    }

    return { start, end };
}

FileKind getFileKind (const juce::File& file)
{
    const auto path = toPath (file);
    struct stat info {};

    if (statPath (path, info))
    {
        if (S_ISREG (info.st_mode))
            return FileKind::regularFile;

        return S_ISDIR (info.st_mode) ? FileKind::folder : FileKind::other;
    }

    // stat follows links, so a dangling link reads as missing; lstat tells it apart.
    return (! path.empty() && ::lstat (path.c_str(), &info) == 0) ? FileKind::other : FileKind::missing;
}

bool isOwnerWritable (const juce::File& file)
{
    struct stat info {};
    return statPath (toPath (file), info) && (info.st_mode & S_IWUSR) != 0;
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::close (descriptor);
}

int ReadOnlyFile::read (void* destination, int numBytes)
{
    auto* bytes = static_cast<char*> (destination);
    int filled = 0;

    while (filled < numBytes && position < size)
    {
        if (failsByRequest (FileStep::read))
        {
            failed = true;
            break;
        }

        if (position < extentStart || position >= extentEnd)
            findExtent();

        const auto wanted = static_cast<std::size_t> (std::min<juce::int64> ({ numBytes - filled, size - position, extentEnd - position }));

        // A hole of a sparse file holds zeros: given here rather than asking the system to fill
        // them, which for gigabytes of holes takes seconds.
        if (extentIsHole)
        {
            std::memset (bytes + filled, 0, wanted);
            filled += static_cast<int> (wanted);
            position += static_cast<juce::int64> (wanted);
            continue;
        }

        const auto got = ::pread (descriptor, bytes + filled, wanted, static_cast<off_t> (position));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
        {
            failed = got < 0;
            break;
        }

        filled += static_cast<int> (got);
        position += got;
    }

    return filled;
}

void ReadOnlyFile::findExtent()
{
    extentStart = position;
    const auto data = ::lseek (descriptor, static_cast<off_t> (position), SEEK_DATA);

    if (data == static_cast<off_t> (position))
    {
        const auto hole = ::lseek (descriptor, static_cast<off_t> (position), SEEK_HOLE);
        extentIsHole = false;
        extentEnd = hole > data ? static_cast<juce::int64> (hole) : size;
    }
    else if (data > static_cast<off_t> (position) || (data < 0 && errno == ENXIO))
    {
        // ENXIO: nothing but a hole up to the end of the file.
        extentIsHole = true;
        extentEnd = data > 0 ? static_cast<juce::int64> (data) : size;
    }
    else
    {
        // A file system that cannot tell: everything is read.
        extentIsHole = false;
        extentEnd = size;
    }
}

bool ReadOnlyFile::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit<juce::int64> (0, size, newPosition);

    if (position < extentStart)
        extentEnd = 0; // looked up again where the next read starts

    return true;
}

ReadStatus openForReading (const juce::File& file, std::uint64_t maxBytes, std::unique_ptr<ReadOnlyFile>& opened)
{
    opened.reset();
    const auto path = toPath (file);

    if (path.empty())
        return ReadStatus::missing;

    if (failsByRequest (FileStep::openForReading))
        return ReadStatus::failed;

    // Not blocking: opening a pipe waits for a writer, some devices wait too. Whatever it is, it is
    // looked at only once it is open, so nothing can be swapped in between the look and the read.
    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);

    if (descriptor < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadStatus::missing;

        return errno == ENXIO ? ReadStatus::notRegularFile : ReadStatus::failed;
    }

    struct stat info {};
    const auto status = ::fstat (descriptor, &info) != 0            ? ReadStatus::failed
                      : ! S_ISREG (info.st_mode)                    ? ReadStatus::notRegularFile
                      : static_cast<std::uint64_t> (info.st_size) > maxBytes ? ReadStatus::tooLarge
                                                                    : ReadStatus::ok;
    if (status != ReadStatus::ok)
    {
        ::close (descriptor);
        return status;
    }

    opened.reset (new ReadOnlyFile (descriptor, static_cast<juce::int64> (info.st_size)));
    return ReadStatus::ok;
}

ReadStatus readWholeFile (const juce::File& file, juce::MemoryBlock& content, std::size_t maxBytes)
{
    content.reset();
    std::unique_ptr<ReadOnlyFile> opened;

    if (const auto status = openForReading (file, maxBytes, opened); status != ReadStatus::ok)
        return status;

    // The size is the file's own; a file that shrinks meanwhile gives what is left.
    content.setSize (static_cast<std::size_t> (opened->getTotalLength()));
    std::size_t filled = 0;

    while (filled < content.getSize())
    {
        const auto wanted = static_cast<int> (std::min<std::size_t> (content.getSize() - filled, 1 << 30));
        const auto got = opened->read (static_cast<char*> (content.getData()) + filled, wanted);

        if (got <= 0)
            break;

        filled += static_cast<std::size_t> (got);
    }

    // A read the system refused (rather than the end of a file that shrank) fails the whole read.
    if (opened->hasFailed())
    {
        content.reset();
        return ReadStatus::failed;
    }

    content.setSize (filled);
    return ReadStatus::ok;
}

ReplaceStatus replaceFileContent (const juce::File& target, const void* data, std::size_t size, Links links)
{
    auto targetPath = toPath (target);

    if (targetPath.empty())
        return ReplaceStatus::cannotCreate;

    std::optional<struct stat> previous;
    struct stat info {};

    const bool exists = ::lstat (targetPath.c_str(), &info) == 0;

    if (! exists && errno != ENOENT)
        return ReplaceStatus::cannotCreate;

    // A link to be replaced itself is decided on without following it: the new file takes its place.
    if (exists && ! (S_ISLNK (info.st_mode) && links == Links::replaceTheLink))
    {
        if (S_ISLNK (info.st_mode))
        {
            // Replace the file the link names and keep the link itself.
            char resolved[PATH_MAX];

            if (::realpath (targetPath.c_str(), resolved) == nullptr || ::stat (resolved, &info) != 0)
                return ReplaceStatus::targetNotReplaceable;

            targetPath = resolved;
        }

        if (! S_ISREG (info.st_mode) || (info.st_mode & S_IWUSR) == 0)
            return ReplaceStatus::targetNotReplaceable;

        previous = info;
    }

    TemporaryFile temporary (targetPath);

    if (! temporary.created())
        return ReplaceStatus::cannotCreate;

    const auto descriptor = temporary.getDescriptor();

    if (! writeAll (descriptor, static_cast<const char*> (data), size))
        return ReplaceStatus::cannotWrite;

    // Only now, with the content in place, does the file get the mode it keeps: the old file's, or
    // for a new one the mode any new file gets.
    const auto mode = previous.has_value() ? previous->st_mode & 0777 : 0666 & ~currentUmask();

    if (failsByRequest (FileStep::keepPermissions) || ::fchmod (descriptor, mode) != 0)
        return ReplaceStatus::cannotWrite;

    // Keeps the owner when the system lets us (as root, for a file of another user); a file that
    // stays ours is no failure.
    if (previous.has_value())
        [[maybe_unused]] const auto ignored = ::fchown (descriptor, previous->st_uid, previous->st_gid);

    if (failsByRequest (FileStep::flush) || ::fsync (descriptor) != 0)
        return ReplaceStatus::cannotWrite;

    if (! temporary.close() || ! temporary.renameTo (targetPath))
        return ReplaceStatus::cannotWrite;

    flushFolder (juce::File (targetPath).getParentDirectory());
    return ReplaceStatus::replaced;
}

bool removeFile (const juce::File& file)
{
    const auto path = toPath (file);
    struct stat info {};

    if (path.empty())
        return true;

    if (::lstat (path.c_str(), &info) != 0)
        return errno == ENOENT;

    if (! S_ISREG (info.st_mode) || (info.st_mode & S_IWUSR) == 0)
        return false;

    return ! failsByRequest (FileStep::remove) && ::unlink (path.c_str()) == 0;
}

ScopedFileFaultForTesting::ScopedFileFaultForTesting (std::function<bool (FileStep)> shouldFail)
    : previous (std::exchange (faultHook(), std::move (shouldFail)))
{
}

ScopedFileFaultForTesting::~ScopedFileFaultForTesting()
{
    faultHook() = std::move (previous);
}

} // namespace platform

#include "platform/FileSystem.h"

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>
#include <cstdlib>
#include <fcntl.h>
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

/** A file that is created for writing and removed again unless it is handed over by rename. */
class TemporaryFile
{
public:
    explicit TemporaryFile (const std::string& targetPath)
    {
        const auto target = juce::File (targetPath);
        auto& random = juce::Random::getSystemRandom();

        for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt)
        {
            // A shortened name keeps the temporary one within the system's limit on names.
            const auto name = "." + cutToUtf8Bytes (target.getFileName(), 200) + "."
                              + juce::String::toHexString (random.nextInt64()) + ".tmp";
            path = toPath (target.getSiblingFile (name));

            if (failsByRequest (FileStep::createTemporary))
                break;

            descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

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

ReadStatus readWholeFile (const juce::File& file, juce::MemoryBlock& content, std::size_t maxBytes)
{
    content.reset();

    // Look before opening: opening a device or a pipe can block or have side effects.
    switch (getFileKind (file))
    {
        case FileKind::missing:     return ReadStatus::missing;
        case FileKind::folder:
        case FileKind::other:       return ReadStatus::notRegularFile;
        case FileKind::regularFile: break;
    }

    if (failsByRequest (FileStep::openForReading))
        return ReadStatus::failed;

    const auto descriptor = ::open (toPath (file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);

    if (descriptor < 0)
        return errno == ENOENT ? ReadStatus::missing : ReadStatus::failed;

    const auto status = [&]
    {
        struct stat info {};

        if (::fstat (descriptor, &info) != 0)
            return ReadStatus::failed;

        if (! S_ISREG (info.st_mode))
            return ReadStatus::notRegularFile;

        if (static_cast<std::uint64_t> (info.st_size) > maxBytes)
            return ReadStatus::tooLarge;

        // The size is the file's own; a file that shrinks meanwhile gives what is left.
        content.setSize (static_cast<std::size_t> (info.st_size));
        std::size_t filled = 0;

        while (filled < content.getSize())
        {
            if (failsByRequest (FileStep::read))
                return ReadStatus::failed;

            const auto got = ::read (descriptor, static_cast<char*> (content.getData()) + filled,
                                     std::min<std::size_t> (content.getSize() - filled, SSIZE_MAX));

            if (got == 0)
                break;

            if (got < 0)
            {
                if (errno == EINTR)
                    continue;

                return ReadStatus::failed;
            }

            filled += static_cast<std::size_t> (got);
        }

        content.setSize (filled);
        return ReadStatus::ok;
    }();

    ::close (descriptor);

    if (status != ReadStatus::ok)
        content.reset();

    return status;
}

ReplaceStatus replaceFileContent (const juce::File& target, const void* data, std::size_t size)
{
    auto targetPath = toPath (target);

    if (targetPath.empty())
        return ReplaceStatus::cannotCreate;

    std::optional<struct stat> previous;
    struct stat info {};

    if (::lstat (targetPath.c_str(), &info) == 0)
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
    else if (errno != ENOENT)
    {
        return ReplaceStatus::cannotCreate;
    }

    TemporaryFile temporary (targetPath);

    if (! temporary.created())
        return ReplaceStatus::cannotCreate;

    const auto descriptor = temporary.getDescriptor();

    if (! writeAll (descriptor, static_cast<const char*> (data), size))
        return ReplaceStatus::cannotWrite;

    if (previous.has_value())
    {
        if (failsByRequest (FileStep::keepPermissions) || ::fchmod (descriptor, previous->st_mode & 0777) != 0)
            return ReplaceStatus::cannotWrite;

        // Keeps the owner when the system lets us (as root, for a file of another user); a file
        // that stays ours is no failure.
        [[maybe_unused]] const auto ignored = ::fchown (descriptor, previous->st_uid, previous->st_gid);
    }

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

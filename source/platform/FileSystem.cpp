#include "platform/FileSystem.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

/** A test's choice of the error each step fails with; 0 lets the step go on. */
std::function<int (FileStep)>& faultHook()
{
    static std::function<int (FileStep)> hook;
    return hook;
}

/** True when a test has asked this step to fail; sets errno as a refusing system would. */
bool failsByRequest (FileStep step)
{
    const auto& hook = faultHook();

    if (const auto error = hook != nullptr ? hook (step) : 0; error != 0)
    {
        errno = error;
        return true;
    }

    return false;
}

/** The errors with which link() says that the file system makes no hard links (FAT, many FUSE
    file systems such as sshfs), rather than that this link failed. */
bool meansNoLinksHere (int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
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

    /** Gives the file the target's name only while nothing has it; errno is EEXIST when something
        has. */
    bool moveToFreeName (const std::string& targetPath)
    {
        if (failsByRequest (FileStep::rename))
            return false;

        if (! failsByRequest (FileStep::renameWithoutReplacing)
            && ::renameat2 (AT_FDCWD, path.c_str(), AT_FDCWD, targetPath.c_str(), RENAME_NOREPLACE) == 0)
        {
            handedOver = true;
            return true;
        }

        if (errno != EINVAL && errno != ENOSYS)
            return false;

        // A file system that cannot rename so: a second name made by link is as exclusive, and the
        // temporary one goes with this object.
        if (! failsByRequest (FileStep::link) && ::link (path.c_str(), targetPath.c_str()) == 0)
            return true;

        return meansNoLinksHere (errno) && moveOntoClaimedName (targetPath);
    }

private:
    /** For a file system that can neither rename without replacing nor link (sshfs and other FUSE
        file systems): the name is first claimed by creating an empty file there exclusively, which
        fails with EEXIST when something has it, and the file is then renamed onto the name that is
        now ours. Whatever replaces or fills the empty file before the rename (another program that
        opened the name without asking for it to be free) is left alone, and errno is EEXIST; so is
        whatever replaced it when the rename fails, while an empty file still ours is removed. */
    bool moveOntoClaimedName (const std::string& targetPath)
    {
        if (failsByRequest (FileStep::claimName))
            return false;

        const auto claim = ::open (targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);

        if (claim < 0)
            return false;

        struct stat claimed {};
        const bool known = ::fstat (claim, &claimed) == 0;
        ::close (claim);

        if (! known)
        {
            // Never seen as ours, so never removed: an empty file may stay at the name.
            errno = EIO;
            return false;
        }

        // The file at the name is still the empty one this claim made.
        const auto stillOurs = [&]
        {
            struct stat now {};
            return ::lstat (targetPath.c_str(), &now) == 0 && now.st_dev == claimed.st_dev
                && now.st_ino == claimed.st_ino && S_ISREG (now.st_mode) && now.st_size == 0;
        };

        const auto giveUp = [&] (int error)
        {
            if (stillOurs())
                ::unlink (targetPath.c_str());

            errno = error;
            return false;
        };

        if (failsByRequest (FileStep::renameOntoClaim))
            return giveUp (errno);

        if (! stillOurs())
            return giveUp (EEXIST);

        if (::rename (path.c_str(), targetPath.c_str()) != 0)
            return giveUp (errno);

        handedOver = true;
        return true;
    }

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

/** Writes the whole content into the new file, gives it the mode it keeps (that of the file it
    replaces, else the mode any new file gets) and flushes it to disk. */
bool fillAndFlush (TemporaryFile& temporary, const void* data, std::size_t size, const std::optional<struct stat>& previous)
{
    const auto descriptor = temporary.getDescriptor();

    if (! writeAll (descriptor, static_cast<const char*> (data), size))
        return false;

    // Only now, with the content in place, does the file get the mode it keeps.
    const auto mode = previous.has_value() ? previous->st_mode & 0777 : 0666 & ~currentUmask();

    if (failsByRequest (FileStep::keepPermissions) || ::fchmod (descriptor, mode) != 0)
        return false;

    // Keeps the owner when the system lets us (as root, for a file of another user); a file that
    // stays ours is no failure.
    if (previous.has_value())
        [[maybe_unused]] const auto ignored = ::fchown (descriptor, previous->st_uid, previous->st_gid);

    return ! failsByRequest (FileStep::flush) && ::fsync (descriptor) == 0;
}

/** How deep removeFolderTree goes: far deeper than any folder the program makes. */
constexpr int maxFolderDepth = 32;

/** Removes everything inside the open folder, never following a link; the folder stays open. */
bool removeEverythingIn (int folder, int depthLeft)
{
    // The names first: a folder changed while it is read may skip some.
    const auto listing = ::dup (folder);
    auto* directory = listing >= 0 ? ::fdopendir (listing) : nullptr;

    if (directory == nullptr)
    {
        if (listing >= 0)
            ::close (listing);

        return false;
    }

    std::vector<std::string> names;

    while (const auto* entry = ::readdir (directory))
        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
            names.emplace_back (entry->d_name);

    ::closedir (directory);
    bool removed = true;

    for (const auto& name : names)
    {
        struct stat info {};

        if (::fstatat (folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            removed = removed && errno == ENOENT;
            continue;
        }

        if (S_ISDIR (info.st_mode))
        {
            // Opened without following: a link put here meanwhile fails to open and stays.
            const auto inner = ::openat (folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool emptied = inner >= 0 && depthLeft > 0 && removeEverythingIn (inner, depthLeft - 1);

            if (inner >= 0)
                ::close (inner);

            removed = emptied && ::unlinkat (folder, name.c_str(), AT_REMOVEDIR) == 0 && removed;
        }
        else
        {
            removed = ::unlinkat (folder, name.c_str(), 0) == 0 && removed;
        }
    }

    return removed;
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

    // A hole is looked at again with every read: the file may have shrunk into it since.
    if (extentIsHole)
        extentEnd = 0;

    while (filled < numBytes && position < size)
    {
        if (failsByRequest (FileStep::read))
        {
            failed = true;
            break;
        }

        if (position < extentStart || position >= extentEnd)
            findExtent();

        if (position >= extentEnd)
        {
            shrunk = true; // the end of a file that shrank since it was opened
            break;
        }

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
            shrunk = got == 0;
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
        // A hole up to the next data, or (ENXIO) nothing but a hole up to the end of the file, or
        // no file at all at the position: the file may have shrunk since it was opened. Its size
        // now tells; what lies past it is the end of the file, never zeros.
        struct stat info {};
        const auto sizeNow = ::fstat (descriptor, &info) == 0 ? static_cast<juce::int64> (info.st_size) : size;
        extentIsHole = true;
        extentEnd = std::min (data > 0 ? static_cast<juce::int64> (data) : size, sizeNow);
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
    shrunk = false;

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

    const auto missingOrFailed = [] { return errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed; };

    // A device acts on being opened (a terminal raises its lines, a tape rewinds when it is
    // closed): what the path names is looked at before it is opened, and only a regular file is.
    struct stat info {};

    if (::stat (path.c_str(), &info) != 0)
        return missingOrFailed();

    if (! S_ISREG (info.st_mode))
        return ReadStatus::notRegularFile;

    // Something else may be put at the path in between: it is opened without blocking (opening a
    // pipe waits for a writer, some devices wait too) and looked at again once it is open, so what
    // is read is what was checked.
    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);

    if (descriptor < 0)
        return errno == ENXIO ? ReadStatus::notRegularFile : missingOrFailed();

    const auto flags = ::fcntl (descriptor, F_GETFL);
    const auto status = ::fstat (descriptor, &info) != 0            ? ReadStatus::failed
                      : ! S_ISREG (info.st_mode)                    ? ReadStatus::notRegularFile
                      : static_cast<std::uint64_t> (info.st_size) > maxBytes ? ReadStatus::tooLarge
                      // A regular file: its reads may block as any file's do.
                      : flags < 0 || ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ? ReadStatus::failed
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

    if (! fillAndFlush (temporary, data, size, previous) || ! temporary.close() || ! temporary.renameTo (targetPath))
        return ReplaceStatus::cannotWrite;

    flushFolder (juce::File (targetPath).getParentDirectory());
    return ReplaceStatus::replaced;
}

CreateStatus createFileWithContent (const juce::File& target, const void* data, std::size_t size)
{
    const auto targetPath = toPath (target);
    struct stat info {};

    if (targetPath.empty())
        return CreateStatus::cannotCreate;

    if (::lstat (targetPath.c_str(), &info) == 0)
        return CreateStatus::nameTaken;

    TemporaryFile temporary (targetPath);

    if (! temporary.created())
        return CreateStatus::cannotCreate;

    if (! fillAndFlush (temporary, data, size, std::nullopt) || ! temporary.close())
        return CreateStatus::cannotWrite;

    // Whatever took the name since it was looked at stays: the file goes in only while it is free.
    if (! temporary.moveToFreeName (targetPath))
        return errno == EEXIST ? CreateStatus::nameTaken : CreateStatus::cannotWrite;

    flushFolder (target.getParentDirectory());
    return CreateStatus::created;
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

std::vector<FolderEntry> listFolder (const juce::File& folder, const char* namePrefix)
{
    const auto prefixLength = std::strlen (namePrefix);
    std::vector<FolderEntry> entries;
    const auto path = toPath (folder);
    auto* directory = path.empty() ? nullptr : ::opendir (path.c_str());

    if (directory == nullptr)
        return entries;

    while (const auto* entry = ::readdir (directory))
    {
        struct stat info {};
        const auto* name = entry->d_name;

        // A name that is no text (another program's) is left out rather than misread.
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0 || std::strncmp (name, namePrefix, prefixLength) != 0
            || ! isWellFormedUtf8 (reinterpret_cast<const uint8_t*> (name), std::strlen (name))
            || ::fstatat (::dirfd (directory), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;

        entries.push_back ({ juce::String::fromUTF8 (name), S_ISDIR (info.st_mode), info.st_uid,
                             juce::Time (static_cast<juce::int64> (info.st_mtime) * 1000) });
    }

    ::closedir (directory);
    return entries;
}

bool removeFolderTree (const juce::File& parent, const juce::String& name, uid_t owner)
{
    const auto parentPath = toPath (parent);

    if (parentPath.empty() || name.isEmpty() || name == "." || name == ".." || name.containsChar ('/'))
        return false;

    const auto parentFolder = ::open (parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (parentFolder < 0)
        return false;

    const auto folder = ::openat (parentFolder, name.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    const bool removed = folder >= 0 && ::fstat (folder, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == owner
                      && removeEverythingIn (folder, maxFolderDepth)
                      && ::unlinkat (parentFolder, name.toRawUTF8(), AT_REMOVEDIR) == 0;

    if (folder >= 0)
        ::close (folder);

    ::close (parentFolder);
    return removed;
}

ScopedFileFaultForTesting::ScopedFileFaultForTesting (std::function<bool (FileStep)> shouldFail)
    : ScopedFileFaultForTesting (FailingWith {}, [shouldFail = std::move (shouldFail)] (FileStep step)
                                 { return shouldFail != nullptr && shouldFail (step) ? EIO : 0; })
{
}

ScopedFileFaultForTesting::ScopedFileFaultForTesting (FailingWith, std::function<int (FileStep)> errorOf)
    : previous (std::exchange (faultHook(), std::move (errorOf)))
{
}

ScopedFileFaultForTesting::~ScopedFileFaultForTesting()
{
    faultHook() = std::move (previous);
}

} // namespace platform

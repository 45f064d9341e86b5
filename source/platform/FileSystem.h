#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <sys/types.h>

/** The few file operations the readers and writers need, on top of POSIX.

    Every operation reports a plain status instead of throwing. Writes never go through anything
    but a regular file: a folder, a device, a pipe or a dangling link at the target is left alone.
    A file whose owner-write bit is clear counts as read-only and is neither replaced nor removed.
*/
namespace platform
{

/** The longest name of one file the file system takes, in UTF-8 bytes. */
constexpr std::size_t maxFileNameBytes = 255;

/** The text cut to at most maxBytes bytes of UTF-8, never inside a character. */
juce::String cutToUtf8Bytes (const juce::String& text, std::size_t maxBytes);

enum class FileKind
{
    missing,     ///< nothing at that path
    regularFile, ///< a regular file, or a link that ends at one
    folder,      ///< a folder, or a link that ends at one
    other        ///< a device, pipe, socket or dangling link
};

/** What is at the path, following links. */
FileKind getFileKind (const juce::File& file);

/** True when the path names a file or folder whose owner-write permission bit is set. */
bool isOwnerWritable (const juce::File& file);

enum class ReadStatus
{
    ok,
    missing,        ///< nothing at that path
    notRegularFile, ///< a folder, device, pipe or other non-regular file
    tooLarge,       ///< the file holds more than the caller allows
    failed          ///< it could not be opened or read
};

/** A regular file open for reading, as a stream. Reads go to the file's own descriptor at the
    stream's position, so what was checked when it was opened is what is read, whatever happens to
    the path afterwards. */
class ReadOnlyFile final : public juce::InputStream
{
public:
    ~ReadOnlyFile() override;

    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size || shrunk; }
    int read (void* destination, int numBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

    /** True once the system refused a read (a short read at the end of a file that shrank is none). */
    bool hasFailed() const noexcept { return failed; }

    ReadOnlyFile (const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator= (const ReadOnlyFile&) = delete;

private:
    friend ReadStatus openForReading (const juce::File&, std::uint64_t, std::unique_ptr<ReadOnlyFile>&);
    ReadOnlyFile (int descriptor, juce::int64 size) : descriptor (descriptor), size (size) {}

    /** Whether the bytes from the position on are data or a hole, and up to where. */
    void findExtent();

    const int descriptor;
    const juce::int64 size; ///< as the file was opened; a file that shrinks reads short at its end
    juce::int64 position = 0;
    juce::int64 extentStart = 0, extentEnd = 0; ///< all data or all hole; empty before the first read
    bool extentIsHole = false;
    bool failed = false;
    bool shrunk = false; ///< a read ended at the end of the file before its size as it was opened
};

/** Opens a file for reading, the one way every reader does it: only what the path names as a
    regular file (links followed) is opened (a device is never touched), once, without blocking
    (a pipe or a device put at the path meanwhile is never waited on); what it opened is then
    checked again: a regular file of at most maxBytes. On ok, opened holds the open file; on any
    other status it is null. */
ReadStatus openForReading (const juce::File& file, std::uint64_t maxBytes, std::unique_ptr<ReadOnlyFile>& opened);

/** Reads the whole of a regular file, refusing files longer than maxBytes. On any status but ok,
    content is left empty. */
ReadStatus readWholeFile (const juce::File& file, juce::MemoryBlock& content, std::size_t maxBytes);

enum class ReplaceStatus
{
    replaced,             ///< the target now holds exactly the new content
    targetNotReplaceable, ///< the target is a folder, not a regular file, or has no owner-write bit
    cannotCreate,         ///< no file could be created next to the target (missing or unusable folder)
    cannotWrite           ///< writing, flushing or renaming the new file failed
};

/** What a replace does with a symbolic link at the target. */
enum class Links
{
    followToTheFile, ///< the regular file the link names is replaced; the link stays
    replaceTheLink   ///< the link itself is replaced by the new file; what it names is never touched
};

/** Replaces the target's whole content safely.

    The content goes into a new file in the target's folder, created exclusively under a name
    nobody can guess and readable by its owner only while the content is written. It is flushed to
    disk, given the mode and owner of the file it replaces (a new file: the mode the umask leaves of
    0666) and then renamed over the target, checking every step. On any failure the new file is
    removed and the target keeps its previous content (or stays absent). Safe to call from several
    threads at once, for different targets.
*/
ReplaceStatus replaceFileContent (const juce::File& target, const void* data, std::size_t size,
                                  Links links = Links::followToTheFile);

enum class CreateStatus
{
    created,      ///< a new file at the target holds exactly the content
    nameTaken,    ///< something was at the target, or came there before the file was in place; it stays
    cannotCreate, ///< no file could be created next to the target (missing or unusable folder)
    cannotWrite   ///< writing, flushing or naming the new file failed
};

/** Creates a file that holds the content at a name nothing has, never replacing anything: the
    content is written and flushed as replaceFileContent does, and the file takes the target's name
    only while that name is free, in one step with the check. Whatever is at the target, even if
    it came there a moment before, is left alone and nameTaken returned. A file system that can
    neither rename onto a free name only nor make a second name (sshfs and other FUSE file systems)
    has the name claimed first by an empty file made there exclusively, which the new file then
    replaces; for that moment the name shows an empty file. */
CreateStatus createFileWithContent (const juce::File& target, const void* data, std::size_t size);

/** Removes a regular file. Returns true when the file is gone afterwards (also when there was
    none); refuses, returning false, anything that is not a regular file and files without the
    owner-write bit. */
bool removeFile (const juce::File& file);

//==============================================================================
/** One entry of a folder as it is itself: a link is a link, never what it names. */
struct FolderEntry
{
    juce::String name;
    bool isFolder = false; ///< a folder itself, not a link to one
    uid_t owner = 0;
    juce::Time modified;
};

/** The entries of a folder whose names start with `namePrefix`, without "." and ".." and names
    that are not well-formed UTF-8; empty when it cannot be read. Only those entries are looked
    at, so a crowded folder (the temporary folder) costs little more than reading its names. */
std::vector<FolderEntry> listFolder (const juce::File& folder, const char* namePrefix = "");

/** Removes the folder of this name inside the parent folder, with everything in it, never
    following a link: a link inside is removed itself, what it names is never touched. Only a
    folder itself (not a link to one) of this owner is removed, as the opened folder shows. True
    when it is gone. */
bool removeFolderTree (const juce::File& parent, const juce::String& name, uid_t owner);

//==============================================================================
/** The steps the operations above take, each of which a test can make fail. */
enum class FileStep
{
    openForReading,
    read,
    createTemporary,
    write,
    flush,
    keepPermissions,
    close,
    rename,                 ///< the new file is about to take the target's name, whichever way follows
    renameWithoutReplacing, ///< renaming only onto a free name (renameat2 with RENAME_NOREPLACE)
    link,                   ///< else a second name for the new file, made only while it is free
    claimName,              ///< else the free name taken by an empty file made exclusively
    renameOntoClaim,        ///< then the new file renamed onto that claimed name
    remove
};

/** Test seam: while an object of this class lives, every step for which the function returns true
    fails as if the system had refused it (EIO). The function is called just before each step, so
    it can also play another program acting at that moment (taking a name, cutting a file short).
    Not thread-safe; for tests only. */
class ScopedFileFaultForTesting
{
public:
    explicit ScopedFileFaultForTesting (std::function<bool (FileStep)> shouldFail);

    /** The same, but the function gives the error a step fails with, as errno, or 0 for a step
        that goes on: a file system that cannot do a step at all says so with EINVAL (renameat2),
        ENOSYS, EPERM or EOPNOTSUPP. */
    struct FailingWith {};
    ScopedFileFaultForTesting (FailingWith, std::function<int (FileStep)> errorOf);

    ~ScopedFileFaultForTesting();

    ScopedFileFaultForTesting (const ScopedFileFaultForTesting&) = delete;
    ScopedFileFaultForTesting& operator= (const ScopedFileFaultForTesting&) = delete;

private:
    std::function<int (FileStep)> previous;
};

} // namespace platform

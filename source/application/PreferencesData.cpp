/*
 * Keeps the user's preferences as an XML tree in memory, one child element per key with its value
 * in a Value attribute. The tree is read from the user's configuration folder on construction and
 * written back on destruction. Getters parse the attribute text on every call and fall back to the
 * caller's default when the element or attribute is absent. Setters store text and create the
 * element on demand. setPreferenceDefaults only fills keys that have no element yet.
 */
#include "application/PreferencesData.h"

#include "data/XmlFromOutside.h"
#include "platform/FileSystem.h"

#include <limits>

namespace x58064_preferences
{
namespace
{
constexpr const char* rootTag = "PreferencesData";
constexpr const char* valueAttribute = "Value";
constexpr const char* companyFolder = "ZANT";
constexpr const char* productFolder = "ZANT pindo sample Sound Librarian";
constexpr const char* fileName = "PreferencesData.xml";

// A preferences file is a few hundred bytes; anything far larger is not one of ours.
constexpr size_t maxFileSize = 1024 * 1024;

juce::File userConfigFolder()
{
    // XDG: an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // An absolute XDG_CONFIG_HOME is used as is. Without a home folder there is no preferences
    // file, and load and save then touch no file.
    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home == juce::File() ? juce::File() : home.getChildFile (".config");
}

std::unique_ptr<juce::XmlElement> emptyRoot()
{
    return std::make_unique<juce::XmlElement> (rootTag);
}

std::unique_ptr<juce::XmlElement> readRoot (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (platform::readWholeFile (file, bytes, maxFileSize) != platform::ReadStatus::ok)
        return nullptr;

    // The values are attributes: the text between the elements is layout only.
    return data::parseXmlFromOutside (bytes.getData(), bytes.getSize(), data::LayoutText::drop);
}
} // namespace

PreferencesData::PreferencesData()
    : root (emptyRoot())
{
    load();
}

PreferencesData::~PreferencesData()
{
    save();
}

juce::File PreferencesData::getPreferencesFile()
{
    const auto configFolder = userConfigFolder();
    if (configFolder == juce::File())
        return {};

    const auto folder = configFolder.getChildFile (companyFolder).getChildFile (productFolder);
    // Asking for the path creates the folder, so both load and save prepare it.
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder.getChildFile (fileName);
}

juce::File PreferencesData::getPreferencesFolder()
{
    return getPreferencesFile().getParentDirectory();
}

bool PreferencesData::load()
{
    const auto file = getPreferencesFile();
    if (file == juce::File())
    {
        root = emptyRoot();
        return false;
    }

    root = readRoot (file);
    if (root == nullptr)
        root = emptyRoot();
    return true;
}

bool PreferencesData::save() const
{
    const auto file = getPreferencesFile();
    if (file == juce::File())
        return false;

    // The default format: UTF-8 declaration, an empty line, two-space indentation, CR LF line
    // ends, attributes wrapped at 60 columns. The whole file goes to a new file beside the target
    // (through a link, beside the file it names), which then replaces it in one rename: a failed
    // write leaves the old file as it was.
    const auto text = root->toString (juce::XmlElement::TextFormat());
    return platform::replaceFileContent (file, text.toRawUTF8(), text.getNumBytesAsUTF8())
        == platform::ReplaceStatus::replaced;
}

void PreferencesData::setPreferenceDefaults()
{
    // Each default is written only where the key has no element. An element lacking the Value
    // attribute counts as present, so its getter still falls back to the caller's default.
    setDefaultBool (keys::MidiPortAutoScan, true);
    setDefaultBool (keys::AutoReceive, true);
    setDefaultBool (keys::WarnBeforeWriting, true);
    setDefaultInt (keys::RememberDownmix, 0);
    setDefaultString (keys::MidiInPort, {});
    setDefaultString (keys::MidiOutPort, {});
    setDefaultString (keys::LastSavedFolder, {});
    setDefaultBool (keys::ShowPresetWindow, false);
    setDefaultInt (keys::ProgramListHeight, 25);
}

const juce::XmlElement* PreferencesData::findEntry (juce::StringRef key) const
{
    // Tags compare ignoring case; the framework's own lookup asserts on a case difference.
    for (const auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase (key))
            return child;
    return nullptr;
}

const juce::String* PreferencesData::findValue (juce::StringRef key) const
{
    const auto* entry = findEntry (key);
    if (entry == nullptr || ! entry->hasAttribute (valueAttribute))
        return nullptr;
    // The pointer refers into the element's attributes; use it before any further change to the
    // tree, since load replaces the whole tree.
    return &entry->getStringAttribute (valueAttribute);
}

bool PreferencesData::hasEntry (juce::StringRef key) const
{
    return findEntry (key) != nullptr;
}

juce::XmlElement& PreferencesData::findOrAddEntry (juce::StringRef key)
{
    // The const_cast only restores access that the non-const tree already grants. A key differing
    // only in letter case reuses the existing element.
    if (const auto* entry = findEntry (key))
        return *const_cast<juce::XmlElement*> (entry);
    return *root->createNewChildElement (key);
}

bool PreferencesData::getBoolValue (juce::StringRef key, bool defaultValue) const
{
    const auto* value = findValue (key);
    return value != nullptr ? parseBool (*value) : defaultValue;
}

int PreferencesData::getIntValue (juce::StringRef key, int defaultValue) const
{
    const auto* value = findValue (key);
    return value != nullptr ? parseInt (*value) : defaultValue;
}

juce::String PreferencesData::getStringValue (juce::StringRef key, const juce::String& defaultValue) const
{
    const auto* value = findValue (key);
    return value != nullptr ? *value : defaultValue;
}

void PreferencesData::setBoolValue (juce::StringRef key, bool value)
{
    // Stored as "1" or "0", which parseBool reads back.
    setStringValue (key, value ? "1" : "0");
}

void PreferencesData::setIntValue (juce::StringRef key, int value)
{
    setStringValue (key, juce::String (value));
}

void PreferencesData::setStringValue (juce::StringRef key, const juce::String& value)
{
    findOrAddEntry (key).setAttribute (valueAttribute, value);
}

void PreferencesData::setDefaultBool (juce::StringRef key, bool value)
{
    if (! hasEntry (key))
        setBoolValue (key, value);
}

void PreferencesData::setDefaultInt (juce::StringRef key, int value)
{
    if (! hasEntry (key))
        setIntValue (key, value);
}

void PreferencesData::setDefaultString (juce::StringRef key, const juce::String& value)
{
    if (! hasEntry (key))
        setStringValue (key, value);
}

bool PreferencesData::parseBool (const juce::String& text)
{
    // Only the first non-blank character counts: "yes", "True" and "1x" give true, while an empty
    // or blank text gives false.
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

int PreferencesData::parseInt (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    auto p = trimmed.getCharPointer();
    const auto negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // One past the largest int, so "-2147483648" still reaches the smallest int while positive
    // values are capped one below it.
    constexpr juce::int64 limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (limit, magnitude * 10 + static_cast<juce::int64> (*p - '0'));

    // Example: "99999999999" saturates at 2147483648 and becomes 2147483647; with a minus sign it
    // becomes -2147483648.
    const auto value = negative ? -magnitude : std::min (magnitude, limit - 1);
    return static_cast<int> (value);
}
} // namespace x58064_preferences

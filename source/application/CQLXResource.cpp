#include "application/CQLXResource.h"

#include <LibrarianBinaryData.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Only the thread that runs the message loop loads the table; without a message loop (a tool
// that looks a text up before JUCE is set up) the one thread there is may load it.
bool mayLoadOnThisThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}
} // namespace

CQLXResource::CQLXResource()
    : language (languageForTesting.value_or (application::languageFromEnvironment())),
      table (application::LocalizedStringTable::fromXml (LoadXmlResource (stringTableName, stringTableType).get()))
{
    // Published last, once the table is complete: readers on other threads see all of it.
    loaded.store (this, std::memory_order_release);
}

CQLXResource::~CQLXResource()
{
    loaded.store (nullptr, std::memory_order_release);
}

juce::String CQLXResource::GetLocalizableString (juce::StringRef key)
{
    if (const auto* resource = loaded.load (std::memory_order_acquire))
        return resource->table.getText (key);

    if (! mayLoadOnThisThread())
    {
        // The application loads the table before it starts any thread that looks texts up.
        jassertfalse;
        return {};
    }

    return getInstance()->table.getText (key);
}

CQLXResource::Resource CQLXResource::findResource (juce::StringRef name, juce::StringRef type) const
{
    const bool isStringTable = juce::String (stringTableName).equalsIgnoreCase (name)
                            && juce::String (stringTableType).equalsIgnoreCase (type);

    if (! isStringTable)
        return {};

    if (language == application::UiLanguage::japanese)
        return { LibrarianBinaryData::strings_ja_xml, LibrarianBinaryData::strings_ja_xmlSize };

    return { LibrarianBinaryData::strings_en_xml, LibrarianBinaryData::strings_en_xmlSize };
}

std::int32_t CQLXResource::GetResourceSize (juce::StringRef name, juce::StringRef type) const
{
    const auto resource = findResource (name, type);
    return resource.data != nullptr && resource.size > 0 ? resource.size : -1;
}

std::int32_t CQLXResource::LoadResource (juce::StringRef name, juce::StringRef type, void* destination,
                                         std::int32_t length, std::int32_t* fullSize) const
{
    const auto size = GetResourceSize (name, type);

    if (fullSize != nullptr)
        *fullSize = size;

    if (size < 1 || destination == nullptr || length <= 0)
        return 0;

    const auto count = std::min (size, length);
    std::memcpy (destination, findResource (name, type).data, static_cast<size_t> (count));
    return count;
}

std::unique_ptr<juce::XmlElement> CQLXResource::LoadXmlResource (juce::StringRef name, juce::StringRef type) const
{
    const auto resource = findResource (name, type);

    if (resource.data == nullptr || resource.size < 1)
        return {};

    return application::LocalizedStringTable::parseXml (resource.data, static_cast<size_t> (resource.size));
}

std::optional<application::UiLanguage> CQLXResource::setLanguageForTesting (std::optional<application::UiLanguage> newLanguage)
{
    return std::exchange (languageForTesting, newLanguage);
}

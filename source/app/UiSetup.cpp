#include "app/UiSetup.h"

#include "application/CQLXResource.h"
#include "application/CurrentLanguageModel.h"
#include "application/DebugModeModel.h"
#include "ui/FontLibrary.h"
#include "ui/JapaneseTypeface.h"

#include <filesystem>
#include <system_error>

namespace x58064_application
{
namespace
{
struct FontTableEntry
{
    const char* key;
    size_t sizeStep; // index into ui::FontLibrary::sizeSteps
};

// Heights 12 (step 0), 16 (step 2), 18 (step 3) and 20 (step 4), the same in both languages.
const FontTableEntry fontTable[] = {
    { "Default", 2 },
    { "ProgramListNumber", 2 },
    { "ProgramListName", 3 },
    { "PresetListItemPresetData", 2 },
    { "PresetListItemProgram", 2 },
    { "MidiCommunicationDialogStatus", 3 },
    { "MidiCommunicationDialogDetail", 2 },
    { "HeaderModeButton", 0 },
    { "HeaderDisplay", 4 },
    { "TabBarButton", 0 },
    { "PopupMenu", 2 },
    { "TextButton", 2 },
    { "ImageTextButton", 2 },
    { "Label", 2 },
    { "AlertWindow", 2 },
    { "AlertWindowTitle", 3 },
    { "AlertWindowMessage", 2 },
    { "TabButton", 3 },
    { "DialogText", 4 },
};

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}
} // namespace

void chooseUiLanguage()
{
    auto* model = CurrentLanguageModel::getInstance();
    model->setLanguage (application::UiLanguage::english);

    if (CQLXResource::GetLocalizableString ("Common_Language") == "ja")
        model->setLanguage (application::UiLanguage::japanese);
}

juce::String chooseTypeface (const juce::StringArray& installedFamilies, const juce::String& japaneseFace,
                             application::UiLanguage language)
{
    if (language != application::UiLanguage::japanese)
        return ui::chooseLatinTypeface (installedFamilies);

    return japaneseFace.isNotEmpty() ? japaneseFace : juce::Font::getDefaultSansSerifFontName();
}

void chooseUiFont (const juce::StringArray& installedFamilies, const juce::String& japaneseFace,
                   juce::LookAndFeel& defaultLookAndFeel)
{
    auto* languageModel = CurrentLanguageModel::getInstance();
    auto typeface = chooseTypeface (installedFamilies, japaneseFace, languageModel->getLanguage());

    // The framework's name for its default face names no family: as the look-and-feel's default
    // face it would draw nothing at all. The family it stands for instead.
    if (typeface == juce::Font::getDefaultSansSerifFontName())
        typeface = juce::Font::getDefaultTypefaceForFont (juce::Font (typeface, 16.0f, juce::Font::plain))->getName();

    ui::FontLibrary::getInstance()->setTypefaceName (typeface);
    languageModel->setTypefaceName (typeface);
    defaultLookAndFeel.setDefaultSansSerifTypefaceName (typeface);

    if (japaneseFace.isNotEmpty())
        juce::Font::setFallbackFontName (japaneseFace);
}

void chooseUiFont()
{
    // The Japanese face first: finding it may show the framework more families.
    const auto japaneseFace = ui::findJapaneseTypeface();
    chooseUiFont (juce::Font::findAllTypefaceNames(), japaneseFace, juce::LookAndFeel::getDefaultLookAndFeel());
}

void setUpFontTable()
{
    auto* fonts = ui::FontLibrary::getInstance();
    const auto typeface = fonts->getTypefaceName();

    for (const auto& entry : fontTable)
        fonts->addFont (entry.key, juce::Font (typeface, "Regular", ui::FontLibrary::sizeSteps[entry.sizeStep]));
}

juce::String japaneseJuceTranslation()
{
    const std::pair<const char*, const char*> words[] = {
        { "Cut", "カット" },
        { "Copy", "コピー" },
        { "Paste", "ペースト" },
        { "Delete", "クリア" },
        { "Select All", "すべてを選択" },
        { "Undo", "元に戻す" },
        { "Redo", "やり直す" },
        { "OK", "OK" },
        { "Cancel", "キャンセル" },
        { "Yes", "はい" },
        { "No", "いいえ" },
    };

    // The words of the framework's own file chooser (where the desktop has no chooser of its own)
    // as its browser and window look them up, with the question before replacing a file and the
    // box that names a new folder; the folders it offers on Linux are "/", the home folder and
    // the desktop.
    const std::pair<const char*, const char*> chooserWords[] = {
        { "file:", "名前:" },
        { "Save", "保存" },
        { "Open", "開く" },
        { "Choose", "選択" },
        { "New Folder", "新規フォルダ" },
        { "Go up to parent directory", "ひとつ上のフォルダへ" },
        { "Home folder", "ホームフォルダ" },
        { "Desktop", "デスクトップ" },
        { "File already exists", "ファイルがすでにあります" },
        { "There's already a file called: FLNM", "同じ名前のファイルがすでにあります: FLNM" },
        { "Are you sure you want to overwrite it?", "上書きしますか?" },
        { "Overwrite", "上書き" },
        { "Please enter the name for the folder", "フォルダの名前を入力してください" },
        { "Create Folder", "フォルダを作成" },
        { "Couldn't create the folder!", "フォルダを作成できませんでした。" },
    };

    juce::String text ("language: Japanese\ncountries: ja\n\n");
    const auto add = [&text] (const auto& table) {
        for (const auto& [word, japanese] : table)
            text << "\"" << word << "\" = \"" << juce::String::fromUTF8 (japanese) << "\"\n";
    };
    add (words);
    add (chooserWords);
    return text;
}

void installJapaneseJuceStrings()
{
    if (CurrentLanguageModel::getInstance()->isJapanese())
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (japaneseJuceTranslation(), false));
}

void setDebugModeFromMarkerFiles (const juce::File& preferencesFolder)
{
    auto* model = DebugModeModel::getInstance();

    if (preferencesFolder == juce::File())
        return;

    if (isRegularFile (preferencesFolder.getChildFile (developerModeMarkerName)))
        model->setDeveloperMode (true);

    if (isRegularFile (preferencesFolder.getChildFile (debugModeMarkerName)))
        model->setDebugMode (true);
}
} // namespace x58064_application

// Renders every dialog, the picture buttons, the main tabs, the menu bar, the pattern and sample
// lists, the main window with each of its pages and the preset window into PNG files, in
// English or in Japanese, so that a person can look at them:
//
//     build/release/tests/librarian_render_dialogs build/release/rendered-dialogs en
//     build/release/tests/librarian_render_dialogs build/release/rendered-dialogs ja
//
// One language per run, as in the program: the framework caches laid-out texts by font, and a font
// of the default face would keep the letter positions of the previous language's face.
//
// It also measures every text against the room its control gives it and fails when one does not
// fit (the framework would squeeze or cut it), or when a text draws nothing at all.
#include "app/ApplicationMenuManager.h"
#include "app/FileCommandDialogs.h"
#include "app/MainWindow.h"
#include "app/UiSetup.h"
#include "application/CQLXResource.h"
#include "application/CurrentLanguageModel.h"
#include "application/PreferencesData.h"
#include "file/ContainerFiles.h"
#include "file/FactoryPresetArchive.h"
#include "midi/MidiDeviceManager.h"
#include "platform/midi/MidiEnvironment.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/ImageInspection.h"
#include "support/OwnDisplay.h"
#include "support/ScriptedProcess.h"
#include "support/XErrorHandling.h"
#include "ui/AboutComponent.h"
#include "ui/AlertDialog.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FontLibrary.h"
#include "ui/ImageTextButton.h"
#include "ui/JapaneseTypeface.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/Pictures.h"
#include "ui/PreferencesEditComponent.h"
#include "ui/PresetInformationEditComponent.h"
#include "ui/WarningDialogs.h"
#include "ui/lists/ListsOnScreen.h"
#include "ui/main/MainComponent.h"
#include "ui/main/MemoryBar.h"
#include "ui/presets/PresetListComponent.h"
#include "ui/presets/PresetTreeLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace
{
using application::UiLanguage;

struct ExamplePorts final : ui::MidiPortNameSource
{
    // A Japanese device name shows in the English interface through the fallback face.
    static juce::String japaneseName() { return juce::String::fromUTF8 ("USB MIDI キーボード"); }
    juce::StringArray getInputPortNames() override { return { "pindo sample MIDI 1", japaneseName() }; }
    juce::StringArray getOutputPortNames() override { return { "pindo sample MIDI 1" }; }
};

class Renderer
{
public:
    Renderer (const juce::File& folderToWrite, UiLanguage languageToUse)
        : folder (folderToWrite), language (languageToUse)
    {
        folder.createDirectory();
    }

    // The dialog in the framework's window frame with its title bar, as the user sees it.
    void renderDialog (const juce::String& name, juce::Component& content, const juce::String& title)
    {
        juce::DialogWindow window (title, juce::Colour (0xff333333), true, false);
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (&content, true);
        write (name, window.createComponentSnapshot (window.getLocalBounds()));
        checkTexts (name, content);
        window.clearContentComponent();
    }

    void write (const juce::String& name, const juce::Image& image)
    {
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            fail (name, "could not write " + file.getFullPathName());
    }

    void fail (const juce::String& where, const juce::String& what)
    {
        std::fprintf (stderr, "%s/%s: %s\n", languageName(), where.toRawUTF8(), what.toRawUTF8());
        ++failures;
    }

    // Fails when the text is wider than the room or draws nothing in the font.
    void checkText (const juce::String& dialog, const juce::String& text, const juce::Font& font, float room)
    {
        if (text.trim().isEmpty())
            return;

        const auto width = font.getStringWidthFloat (text);
        if (width > room + 0.5f)
            fail (dialog, "\"" + text + "\" needs " + juce::String (width, 1) + " pixels, has " + juce::String (room, 1) + " in " + font.toString());

        juce::Image image (juce::Image::ARGB, (int) width + 4, (int) font.getHeight() + 4, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawSingleLineText (text, 2, (int) font.getAscent() + 2);
        }
        if (! testsupport::hasInk (image, juce::Colours::transparentBlack))
            fail (dialog, "\"" + text + "\" draws nothing in " + font.getTypefaceName());
    }

    // Fails when the text's colour stands too little apart from its background to be read: their
    // brightness (0 to 1) must differ by at least a half.
    void checkReadable (const juce::String& dialog, const juce::String& text, juce::Colour colour, juce::Colour background)
    {
        if (std::abs (colour.getPerceivedBrightness() - background.getPerceivedBrightness()) < 0.5f)
            fail (dialog, "\"" + text + "\" in " + colour.toDisplayString (true) + " is hard to read on " + background.toDisplayString (true));
    }

    // Fails when the text, wrapped at the box's width, needs more lines than the box shows.
    void checkWrappedText (const juce::String& dialog, const juce::TextEditor& box)
    {
        const auto text = box.getText();
        if (text.trim().isEmpty())
            return;

        const auto font = box.getFont();
        const auto border = box.getBorder();
        const auto wrapWidth = (float) (box.getWidth() - border.getLeftAndRight() - box.getLeftIndent() - 2);
        juce::GlyphArrangement lines;
        lines.addJustifiedText (font, text, 0.0f, 0.0f, wrapWidth, juce::Justification::topLeft);
        const auto needed = lines.getBoundingBox (0, -1, true).getBottom();
        const auto room = (float) (box.getHeight() - border.getTopAndBottom() - box.getTopIndent());
        if (needed > room + 0.5f)
            fail (dialog, "\"" + text + "\" needs " + juce::String (needed, 1) + " pixels of height, has " + juce::String (room, 1));
    }

    int failures = 0;

private:
    const char* languageName() const { return language == UiLanguage::japanese ? "ja" : "en"; }

    // Every text of the content's controls against the width its control leaves for it.
    void checkTexts (const juce::String& dialog, juce::Component& content)
    {
        for (auto* child : content.getChildren())
        {
            if (! child->isVisible())
                continue;

            juce::String text;
            juce::Font font;
            float room = 0.0f;

            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                text = label->getText();
                font = label->getLookAndFeel().getLabelFont (*label);
                const auto border = label->getBorderSize();
                room = (float) (label->getWidth() - border.getLeftAndRight());
            }
            else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
            {
                text = toggle->getButtonText();
                const float fontSize = juce::jmin (15.0f, (float) toggle->getHeight() * 0.75f);
                font = juce::Font (fontSize);
                room = (float) (toggle->getWidth() - (int) (fontSize * 1.1f) - 5 - 2);
            }
            else if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                text = button->getButtonText();
                font = button->getLookAndFeel().getTextButtonFont (*button, button->getHeight());
                room = (float) (button->getWidth() - 8);
            }
            else if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            {
                checkWrappedText (dialog, *box);
                continue;
            }
            else if (auto* list = dynamic_cast<juce::ComboBox*> (child))
            {
                for (int i = 0; i < list->getNumItems(); ++i)
                    checkText (dialog, list->getItemText (i), list->getLookAndFeel().getComboBoxFont (*list),
                               (float) (list->getWidth() - 30 - 10));
                continue;
            }
            else
            {
                continue;
            }

            checkText (dialog, text, font, room);
        }
    }

    juce::File folder;
    UiLanguage language;
};

// The application's start-up choices for one language, as the program makes them.
void setUpLanguage (UiLanguage language, juce::LookAndFeel& defaultLookAndFeel)
{
    CQLXResource::setLanguageForTesting (language);
    CQLXResource::resetInstanceForTesting();
    x58064_application::CurrentLanguageModel::resetInstanceForTesting();
    ui::FontLibrary::resetInstanceForTesting();
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    x58064_application::chooseUiLanguage();
    const auto japaneseFace = ui::findJapaneseTypeface();
    x58064_application::chooseUiFont (juce::Font::findAllTypefaceNames(), japaneseFace, defaultLookAndFeel);
    x58064_application::setUpFontTable();
    x58064_application::installJapaneseJuceStrings();
}

// The progress dialog with each text it can show: every status line alone, and every detail text
// under the status it comes with. The detail box must show each of them whole.
void renderProgressDialogs (Renderer& renderer)
{
    const auto text = [] (const char* key) { return CQLXResource::GetLocalizableString (key); };

    std::vector<std::pair<juce::String, juce::String>> shown; // status, detail
    for (const auto* key : { "CommunicationProcessReceiveLibrary", "CommunicationProcessReceiveSelectedProgram",
                             "CommunicationProcessReceiveSelectedSample", "CommunicationProcessReceiveCurrentProgram",
                             "CommunicationProcessWriteLibrary", "CommunicationProcessWriteSelectedProgram",
                             "ConnectionWriteSelectedSampleTitle", "CommunicationProcessTransmitCurrentProgram",
                             "ConnectionErrorFailedToOpenPort", "ConnectionErrorNotFoundDevice" })
        shown.push_back ({ text (key), {} });
    for (const auto* key : { "CommunicationProcessReceivePrograms", "CommunicationProcessReceiveSamples" })
        shown.push_back ({ text ("CommunicationProcessReceiveLibrary"), text (key) });
    for (const auto* key : { "CommunicationProcessTransmitPrograms", "CommunicationProcessTransmitSamples" })
        shown.push_back ({ text ("CommunicationProcessWriteLibrary"), text (key) });
    for (int result = 0; result <= 9; ++result)
        shown.push_back ({ midi::getMidiCommunicationResultTitle (result), midi::getMidiCommunicationResultDetail (result) });
    shown.push_back ({ text ("MidiCommunicationErrorReceiveWriteError"), text ("MidiCommunicationErrorReceiveNakOnWriteDetail") });

    platform::midi::VirtualMidiBus bus;
    platform::midi::MidiEnvironment environment { bus, bus, platform::Clock::getSystemClock() };
    midi::MidiDeviceManager devices (environment);
    testsupport::ScriptedProcess process ([] (testsupport::ScriptedProcess&) { return 0; });
    midi::MidiCommunicationDialog dialog (process, devices);

    int index = 0;
    for (const auto& [status, detail] : shown)
    {
        process.setProgress (0.4f);
        process.setStatusText (status);
        process.setDetailText (detail);
        // The texts reach the dialog through the process's notice on the message thread.
        while (dialog.getStatusLabel().getText() != status || dialog.getDetailBox().getText() != detail)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        renderer.renderDialog ("progress-" + juce::String (index++).paddedLeft ('0', 2), dialog, text ("ConnectionWriteLibraryTitle"));
    }
}

void renderPictureButtons (Renderer& renderer)
{
    using ui::pictures::PictureState;
    juce::Image strip (juce::Image::ARGB, 3 * 88 + 8, 2 * 32 + 8, true);
    juce::Graphics g (strip);
    g.fillAll (juce::Colour (0xff111111));

    const PictureState states[] = { PictureState::normal, PictureState::mouseOver, PictureState::pressed };
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 2; ++row)
        {
            ui::ImageTextButton button (row == 0 ? "Send Button" : "Receive Button");
            const auto picture = row == 0 ? ui::pictures::sendButtonPicture (states[column])
                                          : ui::pictures::receiveButtonPicture (states[column]);
            button.setImages (false, true, false, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
            button.setButtonText ({});
            button.setBounds (0, 0, 72, 24);
            g.drawImageAt (button.createComponentSnapshot (button.getLocalBounds()), 8 + column * 88, 8 + row * 32);
        }
    renderer.write ("picture-buttons", strip);
}

void renderMainTabs (Renderer& renderer)
{
    TabBarButtonComponentLookAndFeel tabLook;
    juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    tabs.setTabBarDepth (30);
    tabs.addTab ("PATTERNS", juce::Colour (0xff222222), new juce::Component(), true);
    tabs.addTab ("SAMPLES", juce::Colour (0xff222222), new juce::Component(), true);
    for (int i = 0; i < 2; ++i)
        tabs.getTabbedButtonBar().getTabButton (i)->setLookAndFeel (&tabLook);
    tabs.setBounds (0, 0, 400, 60);

    renderer.write ("main-tabs", tabs.createComponentSnapshot (tabs.getLocalBounds()));
    tabs.setCurrentTabIndex (1);
    renderer.write ("main-tabs-samples", tabs.createComponentSnapshot (tabs.getLocalBounds()));

    for (int i = 0; i < 2; ++i)
        tabs.getTabbedButtonBar().getTabButton (i)->setLookAndFeel (nullptr);
}

// The header picture with the memory-usage label (dark text) and bar where the main window lays
// them out, at the two widths the window takes: 870 on the first start, 940 later; and at 940 with
// the memory exactly full and with samples that do not fit.
void renderHeader (Renderer& renderer)
{
    struct Header { int width; double usage; bool fits; const char* name; };
    for (const auto& [width, usage, fits, name] : { Header { 870, 0.42, true, "header-870" }, Header { 940, 0.42, true, "header-940" },
                                                    Header { 940, 1.0, true, "header-full" }, Header { 940, 1.3, false, "header-too-full" } })
    {
        juce::Image image (juce::Image::ARGB, width, 85, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff111111));
        g.drawImage (ui::pictures::headerPicture(), { 0.0f, 0.0f, 940.0f, 85.0f }, juce::RectanglePlacement::centred);

        juce::Label label ("memory usage label", CQLXResource::GetLocalizableString ("MemoryUsageBarLabel"));
        label.setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
        x58064_ui::DefaultLookAndFeel::keepOwnFont (label);
        label.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
        label.setBounds (width - 310, 26, 128, 24);
        ui::MemoryBar bar;
        bar.show (ui::mainwindow::memoryBarLook (usage, fits));
        bar.setBounds (width - 180, 28, 150, 24);

        for (juce::Component* part : { static_cast<juce::Component*> (&label), static_cast<juce::Component*> (&bar) })
            g.drawImageAt (part->createComponentSnapshot (part->getLocalBounds()), part->getX(), part->getY());

        renderer.write (name, image);
    }
}

void renderMenuBar (Renderer& renderer, x58064_ui::DefaultLookAndFeel& lookAndFeel)
{
    const char* const keys[] = { "MenuCategoryFile", "MenuCategoryEdit", "MenuCategoryMidi", "MenuCategoryOption" };
    juce::MenuBarComponent bar;
    juce::Image image (juce::Image::ARGB, 300, 20, true);
    juce::Graphics g (image);
    lookAndFeel.drawMenuBarBackground (g, 300, 20, false, bar);

    int x = 0;
    for (int item = 0; item < 4; ++item)
    {
        const auto text = CQLXResource::GetLocalizableString (keys[item]);
        const int width = lookAndFeel.getMenuBarItemWidth (bar, item, text);
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, 0);
        g.reduceClipRegion (0, 0, width, 20);
        lookAndFeel.drawMenuBarItem (g, width, 20, item, text, false, item == 1, false, bar);
        if (lookAndFeel.getPopupMenuFont().getStringWidthFloat (text) > (float) width)
            renderer.fail ("menu-bar", "\"" + text + "\" is wider than its item");
        x += width;
    }
    renderer.write ("menu-bar", image);
}

// Both lists on a library with named patterns and 200 named samples, a row selected in each,
// at the size the main window gives them. Every header text must fit its column.
template <typename ListOnPage>
void renderList (Renderer& renderer, const juce::String& name, int selectedRow, int height)
{
    ListOnPage page (x58064_data::DataCenter::getInstance()->library);
    page.list.setBounds (0, 0, 870, height);
    page.list.getListBox().selectRow (selectedRow);
    renderer.write (name, page.list.createComponentSnapshot (page.list.getLocalBounds()));

    auto& header = page.list.getListBox().getHeader();
    for (int column = 1; column <= header.getNumColumns (true); ++column)
    {
        const auto text = header.getColumnName (column);
        const int width = header.getColumnWidth (column);
        renderer.checkText (name, text, x58064_ui::ListLookAndFeel::headerFontFor (text, width, header.getHeight()), (float) (width - 8));
    }

    // Further down: the empty slots.
    if (page.list.getNumRows() > 40)
    {
        page.list.getListBox().scrollToEnsureRowIsOnscreen (40);
        renderer.write (name + "-scrolled", page.list.createComponentSnapshot (page.list.getLocalBounds()));
    }
}

void renderLists (Renderer& renderer)
{
    auto& library = x58064_data::DataCenter::getInstance()->library;
    testsupport::fillLibraryForLists (library);
    library.getProgramData (3).setName (juce::String::fromUTF8 ("テクノ 01"));
    library.getSampleData (4).information.setName (juce::String::fromUTF8 ("スネア"));

    renderList<testsupport::ProgramListOnPage> (renderer, "pattern-list", 2, 28 + 16 * 25 + 17);
    renderList<testsupport::SampleListOnPage> (renderer, "sample-list", 1, 480);
    x58064_data::DataCenter::resetInstanceForTesting();
}

// The main window as it opens from a stored place (940 wide, 650 high), with the menu bar over the
// header and the page, once with each page in front: a library of named patterns and samples, a
// pattern and a sample selected, the memory bar part full. The label of the memory bar must fit.
void renderMainWindow (Renderer& renderer)
{
    auto& library = x58064_data::DataCenter::getInstance()->library;
    testsupport::fillLibraryForLists (library);
    library.getProgramData (3).setName (juce::String::fromUTF8 ("テクノ 01"));
    auto& shown = library.getSampleData (1);
    shown.setLength (20000);
    for (std::uint32_t frame = 0; frame < 20000; ++frame)
        shown.pcm.setValue16 (frame, static_cast<std::int16_t> (std::sin (frame * 0.01) * std::exp (-static_cast<double> (frame) / 6000.0) * 30000.0));
    shown.information.setName (juce::String::fromUTF8 ("Snare 01"));

    x58064_ui::ApplicationShell shell;
    juce::MenuBarComponent menuBar (x58064_menu::ApplicationMenuManager::getInstance());
    MainComponent content (shell);
    menuBar.setBounds (0, 0, 940, 20);
    content.setBounds (0, 0, 940, 630);
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 2 });
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 1 });
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    content.getPatternsPage().getListPane().getList().getListBox().selectRow (2);
    content.getSamplesPage().getListPane().getList().getListBox().selectRow (1);
    content.getSamplesPage().getListPane().getPreview().loadSample (shown);

    for (const int page : { 0, 1 })
    {
        content.getTabs().setCurrentTabIndex (page);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // the waveform is read in the background
        juce::Image image (juce::Image::ARGB, 940, 650, true);
        juce::Graphics g (image);
        g.drawImageAt (menuBar.createComponentSnapshot (menuBar.getLocalBounds()), 0, 0);
        g.drawImageAt (content.createComponentSnapshot (content.getLocalBounds()), 0, 20);
        renderer.write (page == 0 ? "main-window-patterns" : "main-window-samples", image);
    }

    auto& label = content.getHeader().getMemoryLabel();
    renderer.checkText ("main-window", label.getText(), label.getLookAndFeel().getLabelFont (label),
                        (float) (label.getWidth() - label.getBorderSize().getLeftAndRight()));

    ui::SelectedProgramStatus::resetInstanceForTesting();
    ui::SelectedSampleStatus::resetInstanceForTesting();
    x58064_data::DataCenter::resetInstanceForTesting();
}

// The preset window's tree with the factory presets and a second preset of Japanese names, the
// first preset's patterns open. Every row's text must fit the row.
void renderPresetWindow (Renderer& renderer)
{
    auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    x58064_data::PresetData factory;
    const auto archive = x58064_file::getFactoryPresetArchive();
    if (x58064_file::PresetFileReader (factory).readFromMemory (archive.data, archive.size) != 0)
        renderer.fail ("preset-window", "the factory presets cannot be read");
    presets.addPreset (factory);
    auto second = factory;
    second.information.name = juce::String::fromUTF8 ("ユーザー プリセット");
    second.information.dataID = "User";
    second.getProgramData (0).setName (juce::String::fromUTF8 ("ドラム 01"));
    presets.addPreset (second);

    PresetListComponent tree;
    auto& view = tree.getTreeView();
    auto* firstPreset = view.getRootItem()->getSubItem (0);
    firstPreset->setOpen (true);
    firstPreset->getSubItem (0)->setOpen (true);
    view.getRootItem()->getSubItem (1)->setOpen (true);
    tree.setBounds (0, 0, 250, 500);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the tree lays out its rows
    renderer.write ("preset-window", tree.createComponentSnapshot (tree.getLocalBounds()));

    // The text of every item, then the rows the tree shows.
    std::map<juce::TreeViewItem*, juce::String> texts;
    for (int index = 0; index < presets.getNumPresets(); ++index)
    {
        const auto& preset = presets.getPreset (index);
        auto& presetItem = *view.getRootItem()->getSubItem (index);
        auto& patterns = *presetItem.getSubItem (0);
        auto& samples = *presetItem.getSubItem (1);
        texts[&presetItem] = preset.information.name;
        texts[&patterns] = "Patterns";
        texts[&samples] = "Samples";
        for (int row = 0; row < patterns.getNumSubItems(); ++row)
            texts[patterns.getSubItem (row)] = ui::presets::programRowText (row, preset.getProgramData (row).information.name);
        for (int row = 0; row < samples.getNumSubItems(); ++row)
            texts[samples.getSubItem (row)] = ui::presets::sampleRowText (row, preset.getSampleData (row).information.getName());
    }
    const auto& font = ui::FontLibrary::getInstance()->getFont ("PresetListItemProgram");
    for (int row = 0; row < view.getNumRowsInTree(); ++row)
    {
        auto* item = view.getItemOnRow (row);
        const auto position = item->getItemPosition (false);
        renderer.checkText ("preset-window", texts[item], font, (float) (position.getWidth() - 5));
    }
    x58064_data::DataCenter::resetInstanceForTesting();
}

// The framework's own file chooser, as the file commands show it where the desktop has no chooser
// of its own: saving and opening, in a folder that holds a folder and two files. Its label, buttons
// and folder list must fit and be readable on the window's background.
void renderFileChoosers (Renderer& renderer)
{
    // The chooser's window goes on the desktop as it is made; the framework's requests for what
    // a window manager would have made fail, as they do harmlessly in the program.
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    const auto folder = juce::File::createTempFile ("render-chooser");
    folder.getChildFile ("Kits").createDirectory();
    for (const auto* name : { "Live Set.qarnetlib", "Studio.qarnetlib" })
        folder.getChildFile (name).replaceWithText ("x");

    using x58064_application::FileChooserKind;
    const struct
    {
        const char* name;
        FileChooserKind kind;
        const char* titleKey;
    } choosers[] = { { "file-chooser-save", FileChooserKind::save, "FileSaveLibraryTitle" },
                     { "file-chooser-open", FileChooserKind::openOne, "FileOpenLibraryTitle" } };

    for (const auto& chooser : choosers)
    {
        x58064_application::OwnFileChooser shown (chooser.kind, CQLXResource::GetLocalizableString (chooser.titleKey), "*.qarnetlib", folder);
        auto& window = shown.getWindow();
        auto& browser = shown.getBrowser();
        const auto background = window.getBackgroundColour();
        window.setSize (600, 500);

        // The folder is read on a thread of the browser's: its three entries show once it is done.
        auto* list = dynamic_cast<juce::ListBox*> (browser.getDisplayComponent());
        for (int wait = 0; wait < 600 && list != nullptr && list->getModel()->getNumRows() < 3; ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        renderer.write (chooser.name, window.createComponentSnapshot (window.getLocalBounds()));

        for (auto* child : browser.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
            {
                const auto room = (float) (label->getWidth() - label->getBorderSize().getLeftAndRight());
                renderer.checkText (chooser.name, label->getText(), label->getLookAndFeel().getLabelFont (*label), room);
                renderer.checkReadable (chooser.name, label->getText(), label->findColour (juce::Label::textColourId), background);
            }
        }
        for (auto* child : window.getContentComponent()->getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->isVisible())
            {
                renderer.checkText (chooser.name, button->getButtonText(), button->getLookAndFeel().getTextButtonFont (*button, button->getHeight()),
                                    (float) button->getWidth());
                renderer.checkReadable (chooser.name, button->getButtonText(), button->findColour (juce::TextButton::textColourOffId),
                                        background.overlaidWith (button->findColour (juce::TextButton::buttonColourId)));
            }
        }
    }
    folder.deleteRecursively();
}

int renderAll (const juce::File& outputFolder, UiLanguage language)
{
    x58064_ui::DefaultLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    setUpLanguage (language, lookAndFeel);
    Renderer renderer (outputFolder.getChildFile (language == UiLanguage::japanese ? "ja" : "en"), language);
    const auto text = [] (const char* key) { return CQLXResource::GetLocalizableString (key); };

    {
        AlertDialogComponent box (alertOk, text ("MidiCommunicationErrorMessageBroken"));
        renderer.renderDialog ("alert-ok", box, text ("CommonErrorDialogTitle"));
    }
    {
        AlertDialogComponent box (alertOkCancel, text ("MultiLoadSamplesWarningDialogDetails"));
        renderer.renderDialog ("alert-ok-cancel", box, text ("MultiLoadSamplesWarningDialogTitle"));
    }
    {
        AlertDialogComponent box (alertYesNoCancel, text ("FileDiscardCheckMessage"));
        renderer.renderDialog ("alert-yes-no-cancel", box, text ("CommonApplicationName"));
    }
    {
        WriteWarningComponent warning;
        renderer.renderDialog ("write-warning", warning, text ("WriteWarningDialogTitle"));
    }
    {
        DownsamplingWarningComponent warning;
        renderer.renderDialog ("downsampling-warning", warning, text ("ImportSamplesDownsampleWarningDialogTitle"));
    }
    {
        DownmixDialogComponent downmix;
        renderer.renderDialog ("stereo-choice", downmix, text ("ImportSamplesStereoWarningDialogTitle"));
    }
    {
        PresetInformationEditComponent information;
        renderer.renderDialog ("preset-information", information, text ("PresetInformationEditTitle"));
    }
    {
        ExamplePorts ports;
        auto& stored = *x58064_preferences::PreferencesData::getInstance();
        stored.setPreferenceDefaults();
        stored.setBoolValue (x58064_preferences::keys::MidiPortAutoScan, false);
        stored.setStringValue (x58064_preferences::keys::MidiInPort, ExamplePorts::japaneseName());
        stored.setStringValue (x58064_preferences::keys::MidiOutPort, "pindo sample MIDI 1");
        PreferencesEditComponent preferences (ports);
        renderer.renderDialog ("preferences", preferences, text ("PreferencesDialogTitle"));
    }
    {
        AboutComponent about;
        renderer.renderDialog ("about", about, text ("AboutDialogTitle"));
    }

    renderProgressDialogs (renderer);
    renderPictureButtons (renderer);
    renderMainTabs (renderer);
    renderHeader (renderer);
    renderMenuBar (renderer, lookAndFeel);
    renderLists (renderer);
    renderMainWindow (renderer);
    renderPresetWindow (renderer);
    renderFileChoosers (renderer);

    x58064_menu::ApplicationMenuManager::resetInstanceForTesting();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return renderer.failures;
}
} // namespace

int main (int argc, char** argv)
{
    // Before anything connects to a display or starts a thread.
    const testsupport::OwnDisplay display;
    if (! display.isUsable())
        return 1;

    const juce::ScopedJuceInitialiser_GUI juce;

    // Keep the preferences this program touches away from the user's own.
    const auto configFolder = juce::File::createTempFile ("render-config");
    configFolder.createDirectory();
    setenv ("XDG_CONFIG_HOME", configFolder.getFullPathName().toRawUTF8(), 1);

    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "rendered-dialogs"));
    const juce::String languageCode (argc > 2 ? argv[2] : "en");
    if (languageCode != "en" && languageCode != "ja")
    {
        std::fprintf (stderr, "usage: %s [output folder] [en|ja]\n", argv[0]);
        return 2;
    }
    const int failures = renderAll (outputFolder, languageCode == "ja" ? UiLanguage::japanese : UiLanguage::english);

    x58064_preferences::PreferencesData::resetInstanceForTesting();
    configFolder.deleteRecursively();

    std::printf ("Pictures written to %s\n", outputFolder.getFullPathName().toRawUTF8());
    return failures == 0 ? 0 : 1;
}

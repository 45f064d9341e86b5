/*
 * Shows the preset library as a tree. An invisible root holds one row per preset, each preset
 * holds a Patterns row and a Samples row, and those hold one row per pattern or sample record.
 * rebuildTree builds the whole tree from the data centre's preset library. Rows keep only indices
 * and read names from the library whenever they paint, so those indices must stay valid until the
 * tree is rebuilt. Selecting a pattern row makes it the current program, and dragging record rows
 * hands their codes to a PresetDataDragItem. The component registers for preset and preferences
 * broadcasts.
 */
#include "ui/presets/PresetListComponent.h"

#include "application/PreferencesData.h"
#include "application/CurrentData.h"
#include "data/DataCenter.h"
#include "ui/FontLibrary.h"
#include "application/SelectionStatus.h"
#include "ui/lists/logic/DragItems.h"
#include "ui/presets/PresetTreeLogic.h"

namespace
{
using x58064_data::DataCenter;

constexpr juce::uint32 treeBackground = 0xff111111;
constexpr juce::uint32 treeLines = 0x80ffffff;
constexpr juce::uint32 selectedRowFill = 0xff333333;
constexpr juce::uint32 rowText = 0xffd3d3d3;

// The preset is looked up on every call, and presetIndex must be valid in the current preset
// library.
const x58064_data::PresetData& presetAt (int presetIndex)
{
    return DataCenter::getInstance()->presetLibrary.getPreset (presetIndex);
}

// Every row but the invisible root: its text, drawn the same way, at the list's row height.
class PresetTreeItem : public juce::TreeViewItem
{
public:
    explicit PresetTreeItem (int presetIndexToUse) : presetIndex (presetIndexToUse) {}

    int getItemHeight() const override
    {
        // Read on every call, so a changed preference is used the next time the tree asks for row
        // heights.
        return x58064_preferences::PreferencesData::getInstance()->getIntValue (x58064_preferences::keys::ProgramListHeight, 0);
    }

    void paintItem (juce::Graphics& g, int width, int height) override
    {
        // Only record rows override fillsWhenSelected, so preset and group rows stay unfilled when
        // selected.
        if (isSelected() && fillsWhenSelected())
            g.fillAll (juce::Colour (selectedRowFill));

        g.setColour (juce::Colour (rowText));
        g.setFont (ui::FontLibrary::getInstance()->getFont ("PresetListItemProgram"));
        // The text is drawn with a 5-pixel left inset, and text that is too long is cut with an
        // ellipsis.
        g.drawText (getText(), juce::Rectangle<int> (5, 0, width - 5, height), juce::Justification::centredLeft, true);
    }

    int getPresetIndex() const noexcept { return presetIndex; }

protected:
    virtual juce::String getText() const = 0;
    virtual bool fillsWhenSelected() const { return false; }

private:
    const int presetIndex;
};

// A row of one pattern or sample of a preset: selectable, dragged as its preset code.
class PresetRecordItem : public PresetTreeItem
{
public:
    PresetRecordItem (int presetIndexToUse, int numberToUse) : PresetTreeItem (presetIndexToUse), number (numberToUse) {}

    bool mightContainSubItems() override { return false; }
    int getNumber() const noexcept { return number; }

    // One code per selected record row of the tree of this row's kind, in tree order.
    juce::var getDragSourceDescription() override
    {
        // Selected rows of both kinds are gathered here; this row's kind and the number of presets
        // go to dragCodes, which returns the codes to drag.
        std::vector<ui::presets::SelectedRecord> selected;
        auto* tree = getOwnerView();
        // Selected preset and group rows fail the dynamic_cast and are skipped.
        for (int i = 0; i < tree->getNumSelectedItems(); ++i)
            if (const auto* record = dynamic_cast<const PresetRecordItem*> (tree->getSelectedItem (i)))
                selected.push_back ({ record->getKind(), record->getPresetIndex(), record->getNumber() });

        // The drag type follows this row's kind, so a receiver can tell a pattern drag from a
        // sample drag.
        ui::PresetDataDragItem dragItem (getKind() == ui::presets::RecordKind::pattern ? ui::dragtypes::presetPrograms
                                                                                        : ui::dragtypes::presetSamples);
        for (const int code : ui::presets::dragCodes (selected, getKind(), DataCenter::getInstance()->presetLibrary.getNumPresets()))
            dragItem.addItem (code);
        return dragItem.toVar();
    }

    virtual ui::presets::RecordKind getKind() const = 0;

protected:
    bool fillsWhenSelected() const override { return true; }

    // The selected rows in tree order, each with its parent.
    std::vector<ui::presets::SelectedRow> selectedRows() const
    {
        std::vector<ui::presets::SelectedRow> rows;
        auto* tree = getOwnerView();
        // The parent of every selected row is recorded, including rows that are not records.
        for (int i = 0; i < tree->getNumSelectedItems(); ++i)
            rows.push_back ({ tree->getSelectedItem (i)->getParentItem() });
        return rows;
    }

private:
    const int number;
};

class ProgramDataItem final : public PresetRecordItem
{
public:
    using PresetRecordItem::PresetRecordItem;

    juce::String getUniqueName() const override
    {
        // Example: preset 2, pattern 5 gives "Program:2-5".
        return "Program:" + juce::String (getPresetIndex()) + "-" + juce::String (getNumber());
    }

    void itemSelectionChanged (bool isNowSelected) override
    {
        // A deselection needs no action.
        if (! isNowSelected)
            return;

        // deselectOtherItemsFirst is true, which leaves this row as the only selected one.
        if (ui::presets::patternSelectionMustBeSingle (selectedRows(), getParentItem()))
            setSelected (true, true, juce::dontSendNotification);

        auto* current = x58064_data::CurrentProgramData::getInstance();
        // If this pattern is already the current program, the method returns early: the program is
        // not selected again and the library's program selection is not cleared.
        if (current->getKind() == x58064_data::CurrentDataKind::preset && current->getPresetIndex() == getPresetIndex()
            && current->getItemNumber() == getNumber())
            return;

        current->selectPresetProgram (getPresetIndex(), getNumber());
        // Once a preset pattern becomes current, the library list's selected program numbers are
        // emptied.
        ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({});
    }

protected:
    juce::String getText() const override
    {
        return ui::presets::programRowText (getNumber(), presetAt (getPresetIndex()).getProgramData (getNumber()).information.name);
    }

    ui::presets::RecordKind getKind() const override { return ui::presets::RecordKind::pattern; }
};

class SampleDataItem final : public PresetRecordItem
{
public:
    using PresetRecordItem::PresetRecordItem;

    juce::String getUniqueName() const override
    {
        return "Sample:" + juce::String (getPresetIndex()) + "-" + juce::String (getNumber());
    }

    void itemSelectionChanged (bool isNowSelected) override
    {
        // Sample rows only apply the single-selection rule; they do not change the current
        // program.
        if (isNowSelected && ui::presets::sampleSelectionMustBeSingle (selectedRows(), getParentItem()))
            setSelected (true, true, juce::dontSendNotification);
    }

protected:
    juce::String getText() const override
    {
        return ui::presets::sampleRowText (getNumber(), presetAt (getPresetIndex()).getSampleData (getNumber()).information.getName());
    }

    ui::presets::RecordKind getKind() const override { return ui::presets::RecordKind::sample; }
};

// "Patterns" or "Samples" of one preset, with one row per record the preset shows.
template <typename RecordItem>
class RecordRootItem final : public PresetTreeItem
{
public:
    RecordRootItem (int presetIndexToUse, const char* textToShow, const char* uniqueNameToUse, int numRows)
        : PresetTreeItem (presetIndexToUse), text (textToShow), uniqueName (uniqueNameToUse)
    {
        // Rows are numbered from 0 to numRows - 1, and each new item added with addSubItem is
        // owned by this item.
        for (int number = 0; number < numRows; ++number)
            addSubItem (new RecordItem (presetIndexToUse, number));
    }

    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return uniqueName; }

protected:
    juce::String getText() const override { return text; }

private:
    const juce::String text;
    const juce::String uniqueName;
};

class PresetRootItem final : public PresetTreeItem
{
public:
    explicit PresetRootItem (int presetIndexToUse) : PresetTreeItem (presetIndexToUse)
    {
        const auto& information = presetAt (presetIndexToUse).information;
        using ui::presets::visibleRowCount;
        // The row counts come from visibleRowCount, given the preset's own count and the library's
        // count.
        addSubItem (new RecordRootItem<ProgramDataItem> (presetIndexToUse, "Patterns", "Patterns Root",
                                                         visibleRowCount (information.numPrograms, x58064_data::numLibraryPrograms)));
        addSubItem (new RecordRootItem<SampleDataItem> (presetIndexToUse, "Samples", "Samples Root",
                                                        visibleRowCount (information.numSamples, x58064_data::numLibrarySamples)));
    }

    bool mightContainSubItems() override { return true; }
    // The preset's dataID is used as the unique name, so the name follows the preset's data, not
    // its index.
    juce::String getUniqueName() const override { return presetAt (getPresetIndex()).information.dataID; }

protected:
    juce::String getText() const override { return presetAt (getPresetIndex()).information.name; }
};
} // namespace

class PresetListComponent::RootItem final : public juce::TreeViewItem
{
public:
    RootItem()
    {
        // The preset count is read only once, so presets added later appear only after
        // rebuildTree.
        const auto numPresets = DataCenter::getInstance()->presetLibrary.getNumPresets();
        for (int presetIndex = 0; presetIndex < numPresets; ++presetIndex)
            addSubItem (new PresetRootItem (presetIndex));
    }

    bool mightContainSubItems() override { return true; }
};

PresetListComponent::PresetListComponent()
{
    setName ("PresetListComponent");
    // With the root hidden, the preset rows form the top level.
    treeView.setRootItemVisible (false);
    treeView.setColour (juce::TreeView::backgroundColourId, juce::Colour (treeBackground));
    treeView.setColour (juce::TreeView::linesColourId, juce::Colour (treeLines));
    treeView.setLookAndFeel (&lookAndFeel);
    // Multi-selection is on; the record rows' selection handlers narrow it where their rules
    // require.
    treeView.setMultiSelectEnabled (true);
    addAndMakeVisible (treeView);
    // The tree is built before the listeners below are registered.
    rebuildTree();
    setSize (250, 500);

    data::PresetDataChangeBroadcaster::getInstance()->addListener (this);
    application::PreferencesDataChangeBroadcaster::getInstance()->addListener (this);
}

PresetListComponent::~PresetListComponent()
{
    if (auto* broadcaster = data::PresetDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);
    if (auto* broadcaster = application::PreferencesDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);

    // Detaching the root first keeps the tree from pointing at items that are freed when the
    // rootItem member is destroyed.
    treeView.setRootItem (nullptr);
    treeView.setLookAndFeel (nullptr);
}

void PresetListComponent::rebuildTree()
{
    // The tree must drop the old root before the assignment below deletes the old items; otherwise
    // it would keep pointing at freed items.
    treeView.setRootItem (nullptr);
    rootItem = std::make_unique<RootItem>();
    treeView.setRootItem (rootItem.get());
}

void PresetListComponent::paint (juce::Graphics& g)
{
    // Filled with the tree's own background colour, so no gap shows around the tree.
    g.fillAll (juce::Colour (treeBackground));
}

void PresetListComponent::resized()
{
    // The tree fills the whole component.
    treeView.setBounds (getLocalBounds());
}

#pragma once

#include "application/PreferencesDataChangeBroadcaster.h"
#include "data/DataChangeBroadcasters.h"
#include "ui/DefaultLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset window's content: the preset library as a tree, one branch per preset with its
// "Patterns" and "Samples", whose rows are dragged onto the main window's lists. Clicking a
// pattern makes it the current program. The tree is built anew after every change of the preset
// library and of the preferences (the row height follows the list size). Message thread only.
class PresetListComponent final : public juce::Component,
                                  public juce::DragAndDropContainer,
                                  private data::PresetDataChangeBroadcasterObserver,
                                  private application::PreferencesDataChangeBroadcasterObserver
{
public:
    PresetListComponent();
    ~PresetListComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TreeView& getTreeView() noexcept { return treeView; }

    class RootItem;

private:
    void presetDataChanged() override { rebuildTree(); }
    void preferencesDataChanged() override { rebuildTree(); }

    // Replaces every item by a new tree of the preset library; every branch starts closed.
    void rebuildTree();

    x58064_ui::DefaultLookAndFeel lookAndFeel;
    juce::TreeView treeView { "Preset List" };
    std::unique_ptr<juce::TreeViewItem> rootItem;

    JUCE_DECLARE_NON_COPYABLE (PresetListComponent)
};

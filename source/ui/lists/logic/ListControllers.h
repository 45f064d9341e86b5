#pragma once

#include "data/LibraryData.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace ui
{
// What a list asks of its controller: the current item follows the selection, and drops and
// edits change the library as named undo transactions. Numbers are item numbers (rows mapped
// through the list's row mapping).
class ListControllerInterface
{
public:
    virtual ~ListControllerInterface() = default;

    // After a selection change: a single selected item becomes the current item; none or several
    // leave no current item.
    virtual void selectionChanged() = 0;

    // After a data change: a single selected item is made current again, so that everything
    // that shows it reads it anew.
    virtual void refreshCurrentItem() = 0;

    // Reorder: item i receives what item newOrder[i] held before ("DragInsert"). Items whose
    // entry is their own number are left alone; an unchanged order records nothing.
    virtual void insert (const std::vector<int>& newOrder) = 0;

    // Copy: each target receives what its source held before the drop ("DragCopy").
    virtual void copy (const std::map<int, int>& targetToSource) = 0;

    // Copy from presets: each target receives the item a preset code names ("DragCopyPreset").
    // Codes that name no installed preset or no item of it are left out.
    virtual void copyFromPreset (const std::map<int, int>& targetToCode) = 0;
};

using ProgramListControllerInterface = ListControllerInterface;
using SampleListControllerInterface = ListControllerInterface;

// Preset codes whose preset is installed and whose item number is below numItems, in order.
std::vector<int> codesOfFoundPresetItems (const std::vector<int>& codes, int numItems);
} // namespace ui

namespace x58064_ui
{
// The pattern list's controller: it makes the selected program current (which sends it to the
// instrument in the background) and performs the drops on the library. Message thread.
class ProgramListController final : public ui::ListControllerInterface
{
public:
    // The library is the data centre's; not owned.
    explicit ProgramListController (x58064_data::LibraryData& library) : library (library) {}

    void selectionChanged() override { updateCurrentProgram(); }
    void refreshCurrentItem() override { refreshCurrentProgram(); }
    void insert (const std::vector<int>& newOrder) override;
    void copy (const std::map<int, int>& targetToSource) override;
    void copyFromPreset (const std::map<int, int>& targetToCode) override;

    void updateCurrentProgram();
    void refreshCurrentProgram();

private:
    x58064_data::LibraryData& library;
};

// The sample list's controller: it makes the selected sample current and performs the drops on
// the library. Message thread.
class SampleListController final : public ui::ListControllerInterface
{
public:
    explicit SampleListController (x58064_data::LibraryData& library) : library (library) {}

    void selectionChanged() override { updateCurrentSample(); }
    void refreshCurrentItem() override { refreshCurrentSample(); }
    void insert (const std::vector<int>& newOrder) override;
    void copy (const std::map<int, int>& targetToSource) override;
    void copyFromPreset (const std::map<int, int>& targetToCode) override;

    void updateCurrentSample();
    void refreshCurrentSample();

private:
    x58064_data::LibraryData& library;
};
} // namespace x58064_ui

#pragma once

#include "ui/lists/logic/DragHover.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Decides which drags a DraggableTableListBox accepts and what their drop does.
class DraggableTableListBoxListener
{
public:
    virtual ~DraggableTableListBoxListener() = default;
    virtual bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) = 0;

    // Called while the list box still knows the insert index and the hovered row of the drop.
    virtual void itemDropped (const juce::DragAndDropTarget::SourceDetails& details) = 0;
};

// A table list box that accepts drops and remembers where an accepted drag hovers: the insert
// position between rows and the row under the pointer. While such a drag hovers near the top or
// bottom edge, the list scrolls itself; its timer runs only while a drag hovers. It draws no drop
// feedback; its owner reads the state when it paints the rows. Message thread only.
class DraggableTableListBox final : public juce::TableListBox,
                                    public juce::DragAndDropTarget,
                                    private juce::Timer
{
public:
    DraggableTableListBox (juce::TableListBoxModel& model, DraggableTableListBoxListener& listener);
    ~DraggableTableListBox() override;

    int getHoverRow() const noexcept { return position.hoverRow; }
    int getInsertIndex() const noexcept { return position.insertIndex; }
    bool isDragOver() const noexcept { return dragOver; }
    bool isFollowingADrag() const noexcept { return isTimerRunning(); }

    // The drag geometry of the list as it stands.
    draghover::Geometry getDragGeometry();

    // One auto-scroll step, as the timer takes it every 100 ms while a drag hovers.
    void autoScrollStep();

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    static constexpr int autoScrollMilliseconds = 100;

    void timerCallback() override;
    void follow (juce::Point<int> pointer);
    void reset();

    DraggableTableListBoxListener& listener;
    bool dragOver = false;
    draghover::Position position;
    double scrollSpeed = 0.0;
    bool ctrlWasDown = false; // while a drag hovers: the feedback follows the Ctrl key

    JUCE_DECLARE_NON_COPYABLE (DraggableTableListBox)
};
} // namespace ui

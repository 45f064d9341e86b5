/*
 * Follows the drags that the listener accepts. Entering starts a 100 ms timer and records the Ctrl
 * state; entering and each move turn the pointer into a hover position and an auto-scroll speed
 * through the draghover helpers, then repaint. Exit and drop both end in reset, which stops the
 * timer and clears that state. The listener hears a drop before the reset, so during its call the
 * insert index and hover row still describe the drop.
 */
#include "ui/lists/DraggableTableListBox.h"

namespace ui
{
DraggableTableListBox::DraggableTableListBox (juce::TableListBoxModel& model, DraggableTableListBoxListener& dropListener)
    : juce::TableListBox ({}, &model), listener (dropListener)
{
}

DraggableTableListBox::~DraggableTableListBox()
{
    // The timer is stopped before anything else, so no auto-scroll step runs while the box is
    // being destroyed.
    stopTimer();

    // A cell that keeps the focus would ask the rows about themselves while the framework's
    // table is half destroyed.
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();
}

draghover::Geometry DraggableTableListBox::getDragGeometry()
{
    auto* viewport = getViewport();
    draghover::Geometry geometry;
    geometry.width = getWidth();
    geometry.height = getHeight();
    // The viewport sits below the header, so its top edge gives the header height.
    geometry.headerHeight = viewport->getY();
    geometry.rowHeight = getRowHeight();
    geometry.numRows = getNumRows();
    geometry.scrollOffset = viewport->getViewPositionY();
    return geometry;
}

void DraggableTableListBox::autoScrollStep()
{
    if (! dragOver || scrollSpeed == 0.0)
        return;

    auto* viewport = getViewport();
    // The largest vertical view position. For example, 40 rows of 20 px make 800 px of content;
    // with a 300 px view, the range is 500.
    const int range = viewport->getViewedComponent()->getHeight() - viewport->getViewHeight();
    viewport->setViewPosition (viewport->getViewPositionX(),
                               draghover::autoScrollOffset (viewport->getViewPositionY(), range, scrollSpeed));
}

void DraggableTableListBox::timerCallback()
{
    autoScrollStep();

    // Ctrl switches the feedback between the insert line and the row fill.
    const bool ctrlDown = juce::ModifierKeys::currentModifiers.isCtrlDown();
    // A repaint happens only when Ctrl flips during a hover, so the owner can switch the feedback
    // between the insert line and the row fill.
    if (dragOver && ctrlDown != ctrlWasDown)
        repaint();
    ctrlWasDown = ctrlDown;
}

bool DraggableTableListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return listener.isInterestedInDragSource (details);
}

void DraggableTableListBox::itemDragEnter (const SourceDetails& details)
{
    dragOver = true;
    // Recording Ctrl at entry keeps the first timer tick from repainting when nothing has changed.
    ctrlWasDown = juce::ModifierKeys::currentModifiers.isCtrlDown();
    startTimer (autoScrollMilliseconds);
    follow (details.localPosition);
}

void DraggableTableListBox::itemDragMove (const SourceDetails& details)
{
    follow (details.localPosition);
}

void DraggableTableListBox::itemDragExit (const SourceDetails&)
{
    reset();
}

void DraggableTableListBox::itemDropped (const SourceDetails& details)
{
    // The listener runs first; reset would otherwise clear the position it needs.
    listener.itemDropped (details);
    reset();
}

void DraggableTableListBox::follow (juce::Point<int> pointer)
{
    const auto geometry = getDragGeometry();
    position = draghover::positionAt (pointer.x, pointer.y, geometry);
    scrollSpeed = draghover::autoScrollSpeed (pointer.y, geometry);
    repaint();
}

void DraggableTableListBox::reset()
{
    stopTimer();
    dragOver = false;
    // A default position, so hover row and insert index no longer describe the finished drag.
    position = {};
    scrollSpeed = 0.0;
    repaint();
}
} // namespace ui

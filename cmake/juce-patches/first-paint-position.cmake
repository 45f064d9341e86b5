# A window moved to where it was read to be, not where it was asked to be. When the framework
# draws a window for the first time it sends the window's position again (it saw a window manager
# place a new window elsewhere). It sent the position its window then had, which the framework
# reads from the X server at each move, reparenting and gravity event; a window manager that has
# put the new window into its frame but not yet moved the frame where the window asked to be
# gives a position at the top left of the screen there, and the framework then asked for that
# position itself: on a busy machine, now and then, a window opened at the top left. It also sent
# it again each time it drew after three seconds without drawing, whatever had moved the window
# since. Now the first drawing asks once more for the bounds the program last asked for (with the
# frame the window manager has put around it since: asked without a frame, the position was the
# frame's), and later drawings ask for nothing (tests/ui/WindowFirstPaintTest.cpp).

begin_patch(first-paint-position juce_gui_basics native/juce_linux_Windowing.cpp)

replace_once([[
    void forceSetBounds (const Rectangle<int>& correctedNewBounds, bool isNowFullScreen)
    {
        bounds = correctedNewBounds;
]] [[
    void forceSetBounds (const Rectangle<int>& correctedNewBounds, bool isNowFullScreen)
    {
        bounds = correctedNewBounds;
        askedBounds = correctedNewBounds;
        frameWhenAsked = getFrameSize();
]])

replace_once([[
    void setBounds (const Rectangle<int>& newBounds, bool isNowFullScreen) override
    {
]] [[
    // Asks again for the bounds the program last asked for. A window manager that framed the
    // window since then put the frame where the window was asked to be, so the inside moves by
    // the frame that has come.
    void askAgainForAskedBounds()
    {
        const auto frame = getFrameSize();
        forceSetBounds (askedBounds.translated (frame.getLeft() - frameWhenAsked.getLeft(),
                                                frame.getTop()  - frameWhenAsked.getTop()),
                        fullScreen);
    }

    void setBounds (const Rectangle<int>& newBounds, bool isNowFullScreen) override
    {
]])

replace_once([[
                    if (wasImageNull)
                    {
]] [[
                    if (wasImageNull && ! hasDrawnBefore)
                    {
                        hasDrawnBefore = true;
]])

replace_once([[
                        peer.forceSetBounds (ScalingHelpers::scaledScreenPosToUnscaled (peer.component,
                                                                                        peer.component.getBoundsInParent()),
                                             peer.isFullScreen());
]] [[
                        peer.askAgainForAskedBounds();
]])

replace_once([[
        uint32 lastTimeImageUsed = 0;
        RectangleList<int> regionsNeedingRepaint;
]] [[
        uint32 lastTimeImageUsed = 0;
        bool hasDrawnBefore = false;
        RectangleList<int> regionsNeedingRepaint;
]])

replace_once([[
    Rectangle<int> bounds;
    ComponentPeer::OptionalBorderSize windowBorder;
]] [[
    Rectangle<int> bounds;
    // What the program last asked for, and the window manager's frame as known then.
    Rectangle<int> askedBounds;
    BorderSize<int> frameWhenAsked;
    ComponentPeer::OptionalBorderSize windowBorder;
]])

end_patch()

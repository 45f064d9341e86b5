# A caret that rests. A text box's caret blinked every 380 ms for as long as the box held the
# keyboard, and each blink woke the program several times (the timer, then the window's drawing):
# with the framework's file chooser open, whose name box holds the keyboard, the message thread
# woke 13 times a second. As desktops do, the caret now stops blinking once the box has gone
# unused for about ten seconds and stays shown; from then on it looks once a second whether it
# should still be shown (the box may lose the keyboard, or a dialog may block it). Any move of the
# caret (typing, a click, the keyboard coming back) starts the blinking again. Tests may shorten
# the blinking (juce_setCaretBlinksBeforeRestForTesting) and ask whether a caret still blinks
# (juce_isCaretBlinking, tests/ui/RestingWindowsTest.cpp).

begin_patch(resting-caret juce_gui_basics keyboard/juce_CaretComponent.cpp)

# The installed header fixes the class's members, so what each caret has left to blink is kept
# beside it, by address (message thread only).
replace_once([[
CaretComponent::CaretComponent (Component* const keyFocusOwner)
]] [[
static std::map<const CaretComponent*, int>& caretBlinksLeft()
{
    static std::map<const CaretComponent*, int> blinksLeft;
    return blinksLeft;
}

static int caretBlinksBeforeRest = 26; // about ten seconds
static constexpr int caretBlinkIntervalMs = 380;
static constexpr int restingCaretLookIntervalMs = 1000;

void juce_setCaretBlinksBeforeRestForTesting (int blinks);
void juce_setCaretBlinksBeforeRestForTesting (int blinks)
{
    caretBlinksBeforeRest = blinks;
}

bool juce_isCaretBlinking (const CaretComponent& caret);
bool juce_isCaretBlinking (const CaretComponent& caret)
{
    const auto found = caretBlinksLeft().find (&caret);
    return found != caretBlinksLeft().end() && found->second > 0;
}

CaretComponent::CaretComponent (Component* const keyFocusOwner)
]])

replace_once([[
CaretComponent::~CaretComponent()
{
}
]] [[
CaretComponent::~CaretComponent()
{
    caretBlinksLeft().erase (this);
}
]])

replace_once([[
void CaretComponent::timerCallback()
{
    setVisible (shouldBeShown() && ! isVisible());
}

void CaretComponent::setCaretPosition (const Rectangle<int>& characterArea)
{
    startTimer (380);
]] [[
void CaretComponent::timerCallback()
{
    auto& blinksLeft = caretBlinksLeft()[this];

    if (blinksLeft > 0)
    {
        --blinksLeft;
        setVisible (shouldBeShown() && ! isVisible());
        return;
    }

    setVisible (shouldBeShown());

    if (getTimerInterval() != restingCaretLookIntervalMs)
        startTimer (restingCaretLookIntervalMs);
}

void CaretComponent::setCaretPosition (const Rectangle<int>& characterArea)
{
    caretBlinksLeft()[this] = caretBlinksBeforeRest;
    startTimer (caretBlinkIntervalMs);
]])

end_patch()

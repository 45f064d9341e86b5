# No pointer polling for text boxes. JUCE 7.0.5's desktop asks the X server where the pointer is ten
# times a second (fifty while it moves) for as long as any global mouse listener exists, so that
# listeners hear of moves outside the program's windows, where X reports none. Every text box adds
# such a listener, which only takes mouse-down events (those reach the listeners with the events
# themselves): every dialog with a message box, a name box or a hidden detail box (the alerts, the
# questions, the preferences, the choosers, the progress dialog) woke the program about twenty
# times a second while it sat open. Here the desktop polls only while a listener of another kind,
# which may want the moves (an open menu, a tooltip), is there
# (tests/app/RestingDialogsTest.cpp asks, while each dialog is open, whether it polls).

begin_patch(resting-pointer-poll juce_gui_basics desktop/juce_Desktop.cpp)

replace_once([[
//==============================================================================
void Desktop::resetTimer()
{
    if (mouseListeners.size() == 0)
        stopTimer();
    else
        startTimer (100);
]] [[
//==============================================================================
// The type of the global mouse listener of every text box (TextEditor::GlobalMouseListener), which
// takes no moves; told by the first text box made.
static const std::type_info* globalMouseListenerTypeWithoutMoves = nullptr;

void juce_setGlobalMouseListenerTypeWithoutMoves (const std::type_info& type)
{
    globalMouseListenerTypeWithoutMoves = &type;
}

static bool anyGlobalMouseListenerTakesMoves (const ListenerList<MouseListener>& listeners)
{
    for (auto* listener : listeners.getListeners())
        if (globalMouseListenerTypeWithoutMoves == nullptr || typeid (*listener) != *globalMouseListenerTypeWithoutMoves)
            return true;

    return false;
}

// Whether the desktop polls the pointer, for tests (message thread).
static bool pointerPollRunning = false;

bool juce_isPointerPollRunning()
{
    return pointerPollRunning;
}

void Desktop::resetTimer()
{
    if (! anyGlobalMouseListenerTakesMoves (mouseListeners))
        stopTimer();
    else
        startTimer (100);

    pointerPollRunning = isTimerRunning();
]])

replace_once([[
void Desktop::timerCallback()
{
    if (lastFakeMouseMove != getMousePositionFloat())
]] [[
void Desktop::timerCallback()
{
    if (! anyGlobalMouseListenerTakesMoves (mouseListeners))
    {
        stopTimer();
        pointerPollRunning = false;
        return;
    }

    if (lastFakeMouseMove != getMousePositionFloat())
]])

replace_once([[
void Desktop::sendMouseMove()
{
    if (! mouseListeners.isEmpty())
    {
        startTimer (20);
]] [[
void Desktop::sendMouseMove()
{
    if (anyGlobalMouseListenerTakesMoves (mouseListeners))
    {
        startTimer (20);
        pointerPollRunning = true;
]])

end_patch()

begin_patch(resting-pointer-poll juce_gui_basics widgets/juce_TextEditor.cpp)

replace_once([[
TextEditor::TextEditor (const String& name, juce_wchar passwordChar)
    : Component (name),
      passwordCharacter (passwordChar)
{
]] [[
void juce_setGlobalMouseListenerTypeWithoutMoves (const std::type_info&); // desktop/juce_Desktop.cpp

TextEditor::TextEditor (const String& name, juce_wchar passwordChar)
    : Component (name),
      passwordCharacter (passwordChar)
{
    juce_setGlobalMouseListenerTypeWithoutMoves (typeid (GlobalMouseListener));

]])

end_patch()

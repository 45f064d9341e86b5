# The desktop's own file chooser, ended from outside. Where zenity or kdialog is installed, the
# framework's synchronous browseFor... runs it as a process of its own and waits in a loop until
# that process ends; nothing else could end the wait, so a request to end the program (a signal)
# waited for the user to answer a chooser that may sit on another desktop. The program can now end
# the chooser's process as its Cancel would (juce_endDesktopFileChooser: the browseFor... call
# returns false, nothing chosen) and ask whether one runs (juce_isDesktopFileChooserRunning),
# both on the message thread. The wait also rests: it looks at the process five times a second,
# not fifty, and at once after the program ended it (tests/app/QuitOnSignalTest.cpp, with a
# stand-in chooser on the PATH).

begin_patch(desktop-chooser juce_gui_basics native/juce_linux_FileChooser.cpp)

replace_once([[
    void runModally() override
    {
       #if JUCE_MODAL_LOOPS_PERMITTED
        child.start (args, ChildProcess::wantStdOut);

        while (child.isRunning())
            if (! MessageManager::getInstance()->runDispatchLoopUntil (20))
                break;

        finish (false);
]] [[
    void runModally() override
    {
       #if JUCE_MODAL_LOOPS_PERMITTED
        child.start (args, ChildProcess::wantStdOut);

        {
            const ScopedValueSetter<Native*> runningNow (runningModally, this);

            while (child.isRunning() && ! endedFromOutside)
                if (! MessageManager::getInstance()->runDispatchLoopUntil (200))
                    break;
        }

        finish (false);
]])

replace_once([[
private:
    FileChooser& owner;
    bool isDirectory, isSave, selectMultipleFiles, warnAboutOverwrite;
]] [[
    // The chooser whose process a synchronous browseFor... waits for; message thread only.
    static inline Native* runningModally = nullptr;

    // Ends the process as its Cancel would: the wait ends and nothing is chosen. Only once, and
    // only while the process runs, so that no other process that took its number is hit.
    void endFromOutside()
    {
        if (endedFromOutside)
            return;
        endedFromOutside = true;
        if (child.isRunning())
            child.kill();
    }

private:
    FileChooser& owner;
    bool isDirectory, isSave, selectMultipleFiles, warnAboutOverwrite;
    bool endedFromOutside = false;
]])

replace_once([[
        else
            result = child.readAllProcessOutput().trim();
]] [[
        else
            result = child.readAllProcessOutput().trim();

        if (endedFromOutside)
            result.clear();
]])

replace_once([[
bool FileChooser::isPlatformDialogAvailable()
]] [[
bool juce_isDesktopFileChooserRunning();
bool juce_isDesktopFileChooserRunning()
{
    return FileChooser::Native::runningModally != nullptr;
}

bool juce_endDesktopFileChooser();
bool juce_endDesktopFileChooser()
{
    if (FileChooser::Native::runningModally == nullptr)
        return false;
    FileChooser::Native::runningModally->endFromOutside();
    return true;
}

bool FileChooser::isPlatformDialogAvailable()
]])

end_patch()

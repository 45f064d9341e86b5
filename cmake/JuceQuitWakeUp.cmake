# The quit's wake-up (QuitWakeUp in source/app/QuitRule.cpp) works around JUCE 7.0.5's Linux event
# loop: one dispatch reports whether it called anything from a member that a nested modal loop
# clears and refills, so a quit taken inside a dialog's loop can leave the main loop asleep in
# poll() for good. The wake-up is right only for that loop, so the configuration fails when the
# installed JUCE is another version, or its event loop is not the one the wake-up was written for.

get_target_property(juce_modules_folder juce_events INTERFACE_JUCE_MODULE_PATH)
set(reason "the quit's wake-up (source/app/QuitRule.cpp) is written for the event loop of JUCE 7.0.5")

file(READ "${juce_modules_folder}/juce_core/system/juce_StandardHeader.h" standard_header)
string(REGEX MATCH "#define JUCE_MAJOR_VERSION +([0-9]+)" _ "${standard_header}")
set(juce_version "${CMAKE_MATCH_1}")
string(REGEX MATCH "#define JUCE_MINOR_VERSION +([0-9]+)" _ "${standard_header}")
string(APPEND juce_version ".${CMAKE_MATCH_1}")
string(REGEX MATCH "#define JUCE_BUILDNUMBER +([0-9]+)" _ "${standard_header}")
string(APPEND juce_version ".${CMAKE_MATCH_1}")
if(NOT juce_version STREQUAL "7.0.5")
    message(FATAL_ERROR "JUCE ${juce_version} is installed, not 7.0.5: ${reason}")
endif()

file(READ "${juce_modules_folder}/juce_events/native/juce_linux_Messaging.cpp" messaging)
string(FIND "${messaging}" [[
    bool dispatchPendingEvents()
    {
        callbackStorage.clear();
        getFunctionsToCallThisTime (callbackStorage);

        // CriticalSection should be available during the callback
        for (auto& fn : callbackStorage)
            (*fn)();

        return ! callbackStorage.empty();
    }
]] at)
if(at EQUAL -1)
    message(FATAL_ERROR "juce_linux_Messaging.cpp is not the one of JUCE 7.0.5: ${reason}")
endif()

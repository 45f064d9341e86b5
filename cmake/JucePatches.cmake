# Our patches to the framework. Where JUCE 7.0.5 itself is at fault on Linux, it is mended here, at
# the root, rather than worked around in the program: the modules juce_gui_basics and juce_events
# are compiled from copies made in the build folder, and each file of cmake/juce-patches/ changes
# those copies in one way, with its reason at its top. Their headers stay as installed (the rest of
# the program includes those), so a patch adds no declaration to a header: what one patched file
# offers another, or the tests, it declares where it is used.
#
# The patches are written for JUCE 7.0.5 alone: the configuration fails when another JUCE is
# installed, and each patch fails, naming itself, when a text it replaces is not in the copy that
# is compiled.

get_target_property(juce_modules_folder juce_events INTERFACE_JUCE_MODULE_PATH)

file(READ "${juce_modules_folder}/juce_core/system/juce_StandardHeader.h" standard_header)
set(juce_version "")
foreach(part MAJOR_VERSION MINOR_VERSION BUILDNUMBER)
    string(REGEX MATCH "#define JUCE_${part} +([0-9]+)" _ "${standard_header}")
    list(APPEND juce_version "${CMAKE_MATCH_1}")
endforeach()
list(JOIN juce_version "." juce_version)
if(NOT juce_version STREQUAL "7.0.5")
    message(FATAL_ERROR "JUCE ${juce_version} is installed, but the framework patches (cmake/juce-patches) are written for 7.0.5")
endif()

set(patched_modules_folder "${CMAKE_BINARY_DIR}/juce-patched")

# Copies the installed module into the build folder and compiles its sources from the copy.
function(copy_juce_module module)
    set(installed_module "${juce_modules_folder}/${module}")
    file(REMOVE_RECURSE "${patched_modules_folder}/${module}")
    file(COPY "${installed_module}" DESTINATION "${patched_modules_folder}")
    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${installed_module}/" "${patched_modules_folder}/${module}/")
    set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

copy_juce_module(juce_gui_basics)
copy_juce_module(juce_events)

# A patch works on one copied file at a time: `begin_patch` reads it into `text`, `replace_once`
# changes it, `end_patch` writes it back.
function(begin_patch patch module relative_path)
    set(patch_name "${patch}" PARENT_SCOPE)
    set(patched_file "${patched_modules_folder}/${module}/${relative_path}" PARENT_SCOPE)
    file(READ "${patched_modules_folder}/${module}/${relative_path}" contents)
    set(text "${contents}" PARENT_SCOPE)
endfunction()

# Replaces `old` by `new` in `text`, once; a text that is not there means the copy is not the one
# the patch was written for.
function(replace_once old new)
    string(FIND "${text}" "${old}" at)
    if(at EQUAL -1)
        get_filename_component(name "${patched_file}" NAME)
        message(FATAL_ERROR "The framework patch '${patch_name}' does not fit ${name}: it was written for JUCE 7.0.5")
    endif()
    string(REPLACE "${old}" "${new}" replaced "${text}")
    set(text "${replaced}" PARENT_SCOPE)
endfunction()

function(end_patch)
    file(WRITE "${patched_file}" "${text}")
endfunction()

# In this order: later patches may change what earlier ones wrote.
foreach(patch
        resting-windows
        resting-blinking-windows
        buffered-input
        window-position-hints
        first-paint-position
        reentrant-dispatch
        resting-modal-loops
        resting-pointer-poll
        resting-caret
        desktop-chooser)
    include("${CMAKE_CURRENT_LIST_DIR}/juce-patches/${patch}.cmake")
endforeach()

/*
 * A label for one editable list cell. show() refills it for an item, except while its own editor
 * is open for the same item and kind; then only the selection flag changes. The text colour comes
 * from that flag unless the cell is greyed. While editing, the editor is drawn white on
 * transparent; when it closes, the label takes its row colour again.
 */
#include "ui/lists/ListCellLabel.h"

namespace ui
{
namespace
{
const juce::Colour selectedText (0xffffffff);
const juce::Colour unselectedText (0xffd3d3d3);
const juce::Colour greyedText (0xff808080);
} // namespace

ListCellLabel::ListCellLabel (ListCellListener& cellListener) : listener (cellListener)
{
    // The cell stays grey until the first show sets its real colour.
    setColour (textColourId, greyedText);
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (outlineColourId, juce::Colours::transparentBlack);
    // Editing starts on a double-click, not a single click, and losing focus discards the typed
    // text.
    setEditable (false, true, true);
}

void ListCellLabel::show (int item, Kind cellKind, bool isSelected, const juce::String& text, bool editable, bool greyed)
{
    // A refresh while the user types (a notice from elsewhere) leaves the editor alone: setting
    // the text would close it and lose what was typed.
    if (isBeingEdited() && item == itemNumber && cellKind == kind)
    {
        // The flag is kept because the colour set when the editor closes is read from it.
        selected = isSelected;
        return;
    }

    itemNumber = item;
    kind = cellKind;
    selected = isSelected;
    // This is a double-click edit only, and loss of focus still discards the text.
    setEditable (false, editable, true);
    setColour (textColourId, greyed ? greyedText : textColourForRow());
    setText (text, juce::dontSendNotification);
}

juce::Colour ListCellLabel::textColourForRow() const
{
    return selected ? selectedText : unselectedText;
}

void ListCellLabel::editorShown (juce::TextEditor* editor)
{
    juce::Label::editorShown (editor);
    editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff555555));
    editor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
        editor->setColour (id, juce::Colours::transparentBlack);
    editor->applyColourToAllText (juce::Colours::white);
}

void ListCellLabel::editorAboutToBeHidden (juce::TextEditor* editor)
{
    juce::Label::editorAboutToBeHidden (editor);
    // The colour follows the selection flag as it stands now, which show may have changed during
    // the edit.
    setColour (textColourId, textColourForRow());
}
} // namespace ui

/*
 * Forwards the import's two questions to the warning and downmix dialogs, returning their answers.
 */
#include "app/DialogSampleImportQuestions.h"

#include "ui/WarningDialogs.h"

namespace x58064_application
{
bool DialogSampleImportQuestions::confirmDownsampling()
{
    return ui::showDownsamplingWarning();
}

int DialogSampleImportQuestions::chooseDownmix()
{
    return DownmixDialog().show();
}
} // namespace x58064_application

/*
 * Builds the cancel and confirm row with an error line above it, and ties a sheet's refresh to its
 * document's signals. The callbacks are connected with the sheet as context, so they stop with the
 * sheet, and the returned pointers let the caller set the error text and enable the button.
 */
#include "ui/subtitles/sheets/CueToolSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/SheetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace CueToolSheet {

Foot addFoot(QDialog &sheet, QVBoxLayout &column, std::function<void()> cancel, std::function<void()> confirm)
{
    Foot made;
    made.error = SheetParts::wrappedText({}, 11.5, ThemePalette::current().danger, QStringLiteral("errorMessage"));
    // The buttons below stay where the pointer found them when a refusal appears.
    SheetParts::reserveLines(made.error, 2);
    column.addWidget(made.error);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    QPushButton *cancelButton = SheetParts::pushButton(localized("取消"), QStringLiteral("cancel"));
    QObject::connect(cancelButton, &QPushButton::clicked, &sheet, std::move(cancel));
    buttons->addWidget(cancelButton);
    made.confirm = SheetParts::pushButton(localized("确定"), QStringLiteral("confirm"));
    made.confirm->setDefault(true);
    QObject::connect(made.confirm, &QPushButton::clicked, &sheet, std::move(confirm));
    buttons->addWidget(made.confirm);
    column.addLayout(buttons);
    return made;
}

void followCues(QObject &sheet, SubtitleState &state, const std::function<void()> &refresh)
{
    // The same callback serves both signals and isn't told which cue changed, so it has to rebuild
    // from the document's present state.
    QObject::connect(&state, &SubtitleState::cuesChanged, &sheet, refresh);
    QObject::connect(&state, &SubtitleState::cueChanged, &sheet, refresh);
}

} // namespace CueToolSheet

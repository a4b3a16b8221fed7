#pragma once

#include <QList>
#include <QString>

#include <optional>

// The output heights a re-encode can aim at, offered by the convert
// workspace and by the watch-folder preset of the settings window.
struct ConvertResolutionOption {
    QString label;
    std::optional<int> height; // none: keep the source height

    bool operator==(const ConvertResolutionOption &) const = default;
};

// Built anew on each call: the first label follows the interface language.
QList<ConvertResolutionOption> convertResolutionOptions();

// True when an entry has this height; no height matches the first entry.
bool isConvertResolutionOption(std::optional<int> height);

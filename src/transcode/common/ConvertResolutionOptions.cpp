/*
 * Supplies the fixed list of output heights and checks a height against that same list, so the two
 * cannot disagree.
 */
#include "transcode/common/ConvertResolutionOptions.h"

#include "services/Localization.h"

QList<ConvertResolutionOption> convertResolutionOptions()
{
    return {
        {localized("原始分辨率"), std::nullopt},
        {QStringLiteral("2160p (4K)"), 2160},
        {QStringLiteral("1440p"), 1440},
        {QStringLiteral("1080p"), 1080},
        {QStringLiteral("720p"), 720},
        {QStringLiteral("480p"), 480},
        {QStringLiteral("360p"), 360},
    };
}

bool isConvertResolutionOption(std::optional<int> height)
{
    // Only exact heights pass: 720 is found, while 700 runs through the whole list and gives
    // false.
    for (const ConvertResolutionOption &option : convertResolutionOptions())
        if (option.height == height)
            return true;
    return false;
}

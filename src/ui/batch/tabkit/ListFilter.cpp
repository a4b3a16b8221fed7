/*
 * Names the choices of the batch list's filter and decides whether an item passes one. The stage
 * choices compare the item's current stage, and the two orientation choices compare its pixel
 * size, so one item can pass a filter of each sort.
 */
#include "ui/batch/tabkit/ListFilter.h"

#include "services/Localization.h"

// These strings do not go through localized(), so they stay the same in every interface language,
// unlike title().
QString ListFilter::rawValue(Value filter)
{
    switch (filter) {
    case all:
        return QStringLiteral("全部");
    case missing:
        return QStringLiteral("缺字幕");
    case hasSubtitle:
        return QStringLiteral("已有字幕");
    case translated:
        return QStringLiteral("已翻译");
    case done:
        return QStringLiteral("已完成");
    case failed:
        return QStringLiteral("失败");
    case landscape:
        return QStringLiteral("横屏");
    case portrait:
        return QStringLiteral("竖屏");
    }
    return {};
}

QString ListFilter::title(Value filter)
{
    switch (filter) {
    case all:
        return localized("全部");
    case missing:
        return localized("缺字幕");
    case hasSubtitle:
        return localized("已有字幕");
    case translated:
        return localized("已翻译");
    case done:
        return localized("已完成");
    case failed:
        return localized("失败");
    case landscape:
        return localized("横屏");
    case portrait:
        return localized("竖屏");
    }
    return {};
}

bool ListFilter::matches(Value filter, const BatchSubtitleItem &item)
{
    using Kind = BatchSubtitleStage::Kind;
    switch (filter) {
    case all:
        return true;
    case missing:
        // Stages match exactly, not cumulatively: an item at done no longer passes translated or
        // hasSubtitle.
        return item.stage.kind == Kind::pendingSRT;
    case hasSubtitle:
        return item.stage.kind == Kind::srtReady;
    case translated:
        return item.stage.kind == Kind::translated;
    case done:
        return item.stage.kind == Kind::done;
    case failed:
        return item.stage.kind == Kind::failed;
    case landscape:
        // A square picture counts as landscape, and an item of unknown size passes neither
        // orientation.
        return item.hasKnownSize() && item.pixelWidth >= item.pixelHeight;
    case portrait:
        return item.hasKnownSize() && item.pixelWidth < item.pixelHeight;
    }
    return false;
}

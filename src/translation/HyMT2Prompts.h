#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The prompts of the offline Hy-MT2 model and the check of a batch reply.
// Pure; any thread.
namespace HyMT2Prompts {

// Separates the texts of a batch: " ||| " between texts, "|||" in the
// instruction and in the reply.
inline constexpr char16_t batchSeparator[] = u"|||";

// The Chinese name of each model language code, as the prompts write it.
const QList<std::pair<QString, QString>> &targetNames();
std::optional<QString> targetName(const QString &code);

std::optional<QString> singlePrompt(const QString &text, const QString &code);
std::optional<QString> batchPrompt(const QString &joined, const QString &code, int count);

// The reply's parts, trimmed, when there is one per source and each is a
// plausible translation of its source; none otherwise.
std::optional<QStringList> acceptBatchReply(const QString &reply, const QStringList &sources);

} // namespace HyMT2Prompts

/*
 * Replaces the user in tests: a test fills the answer lists, runs the code that asks, then
 * inspects the record. Each method first appends to that record and then takes the front answer of
 * its list, so a question is recorded even when no answer is left. Answers are consumed, so they
 * must be queued in the order the questions will come.
 */
#pragma once

#include "services/Prompts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace testsupport {

// Prompts answered by the test: each kind takes its answers from a list in
// order (none left: cancelled), and every question asked is recorded.
class ScriptedPrompts final : public Prompts {
public:
    // The methods fill this by position, so a new or moved field must be matched in their braces.
    // Button labels and the other unnamed parameters are not kept.
    struct Asked {
        QString kind; // "saveFile", "chooseFolder", "notice", "confirm", "textInput"
        QString title;
        QString message;
        QString proposedName;
        std::optional<QUrl> startFolder;
        // A confirmation whose confirming button throws work away.
        bool destructive = false;
    };

    // An empty optional in the list is a scripted cancel, which lets a test cancel one question
    // and still answer a later one.
    QList<std::optional<QUrl>> saveAnswers;
    QList<std::optional<QUrl>> folderAnswers;
    // Shared by confirm() and confirmDestructive(), which draw from it in the order they are
    // called.
    QList<bool> confirmAnswers;
    QList<std::optional<QString>> textAnswers;
    QList<Asked> asked;

    QStringList kinds() const
    {
        QStringList list;
        for (const Asked &question : asked)
            list << question.kind;
        return list;
    }

    std::optional<QUrl> saveFile(const QString &message, const QString &proposedName,
                                 const std::optional<QUrl> &startFolder) override
    {
        asked.append({QStringLiteral("saveFile"), {}, message, proposedName, startFolder});
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
    }
    std::optional<QUrl> chooseFolder(const QString &prompt, const QString &message,
                                     const std::optional<QUrl> &startFolder) override
    {
        asked.append({QStringLiteral("chooseFolder"), prompt, message, {}, startFolder});
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.takeFirst();
    }
    void notice(const QString &title, const QString &message) override
    {
        asked.append({QStringLiteral("notice"), title, message, {}, std::nullopt});
    }
    bool confirm(const QString &title, const QString &message, const QString &, const QString &) override
    {
        asked.append({QStringLiteral("confirm"), title, message, {}, std::nullopt});
        // The empty check comes first because takeFirst() needs a non-empty list; with no answer
        // left the result is false.
        return !confirmAnswers.isEmpty() && confirmAnswers.takeFirst();
    }
    bool confirmDestructive(const QString &title, const QString &message, const QString &, const QString &) override
    {
        // The kind is the same as for confirm(); only the final true tells the two apart in the
        // record.
        asked.append({QStringLiteral("confirm"), title, message, {}, std::nullopt, true});
        return !confirmAnswers.isEmpty() && confirmAnswers.takeFirst();
    }
    std::optional<QString> textInput(const QString &title, const QString &message, const QString &, const QString &,
                                     const QString &) override
    {
        asked.append({QStringLiteral("textInput"), title, message, {}, std::nullopt});
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
    }
};

} // namespace testsupport

/*
 * Joins items for display, either at once as a string or as a LocalizedMessage that looks its list
 * mark up each time it is shown. The message forms build nested patterns out of smaller messages,
 * so no finished text is stored.
 */
#include "services/ListText.h"

#include "services/Localization.h"

QString listText(const QStringList &items)
{
    return items.join(localized("、"));
}

LocalizedMessage listMessage(const std::vector<LocalizedMessage> &items)
{
    if (items.empty())
        return verbatimMessage(QString());
    LocalizedMessage listed = items.front();
    // Each round wraps the list so far, first with the mark and then with the next item: a, b, c
    // becomes ((a、b)、c).
    for (std::size_t index = 1; index < items.size(); ++index)
        listed = localizedMessageFormat(
            "%1$@%2$@", {localizedMessageFormat("%1$@%2$@", {listed, localizedMessage("、")}), items[index]});
    return listed;
}

LocalizedMessage listMessage(const QStringList &items)
{
    std::vector<LocalizedMessage> messages;
    messages.reserve(std::size_t(items.size()));
    for (const QString &item : items)
        messages.push_back(verbatimMessage(item));
    return listMessage(messages);
}

LocalizedMessage linesMessage(const std::vector<LocalizedMessage> &messages)
{
    LocalizedMessage joined;
    for (const LocalizedMessage &message : messages) {
        if (message.isEmpty())
            continue;
        // The first non-empty message is taken as it is, so no line break leads the text.
        joined = joined.isEmpty() ? message
                                  : localizedMessageFormat("%1$@\n%2$@", {joined, message});
    }
    return joined;
}

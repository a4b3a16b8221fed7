/*
 * Builds the prompts for translating numbered subtitle lines and turns the model's JSON reply back
 * into a list in input order. The ids 0 to n - 1 written into the prompt are the ones the reply
 * must carry. translations() first checks the shape of the reply with items(), then the count and
 * ids with mapStructuredTranslations(). A reply that fails a check gives an error, not a partial
 * list.
 */
#include "translation/LLMStructuredResult.h"
#include "translation/TranslationJSON.h"

#include <QSet>

#include <cmath>

namespace LLMStructuredResult {

// The keys "id" and "text" named here are the ones items() reads, so the wording and the parser
// have to change together.
QString systemRules(const QString &targetLanguageName)
{
    return QStringLiteral("You are a professional subtitle translator. Translate each input line into ")
           + targetLanguageName
           + QStringLiteral(
               ". Rules: (1) Every input line has a numeric id (starting at 0). Output one object per input line: "
               "{\"id\": <the same id>, \"text\": \"<translation>\"}. (2) Never merge two input lines into one, "
               "never split one input line into two \u2014 each output object corresponds to exactly one input "
               "line's id. (3) Output ids must exactly match the input ids, no duplicates, no omissions, same "
               "count as input. (4) Never add explanations or extra text in \"text\" \u2014 only the translation "
               "itself. (5) If a line is empty or untranslatable, return an empty string for \"text\", but still "
               "include that id. Return the result strictly as JSON matching the requested schema.");
}

QString buildStructuredTranslationPrompt(const QStringList &texts)
{
    QStringList lines;
    lines.reserve(texts.size());
    // The texts "Hi" and "Bye" become "id=0: Hi" and "id=1: Bye". The number is the list index,
    // which later puts the answer back in its place.
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append(QStringLiteral("id=") + QString::number(i) + QStringLiteral(": ") + texts.at(i));
    return QStringLiteral("Translate these ") + QString::number(texts.size())
           + QStringLiteral(" subtitle lines (each prefixed with its id):\n") + lines.join(QLatin1Char('\n'));
}

namespace {

// A JSON number with a whole value.
std::optional<std::int64_t> wholeNumber(const nlohmann::json &value)
{
    if (value.is_number_integer()) {
        // A larger unsigned value would turn negative in the signed type, so 9223372036854775808
        // is refused.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return std::nullopt;
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Accepts 2.0 as 2 and refuses 2.5. The limit lies below 2^63, about 9.22e18, beyond which
        // the conversion would be undefined.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e18)
            return std::int64_t(number);
    }
    return std::nullopt;
}

} // namespace

std::variant<QList<Item>, TranslationError> items(const QString &replyText)
{
    const QByteArray utf8 = replyText.toUtf8();
    // The last argument turns exceptions off: malformed text gives a discarded value, which fails
    // the object test below.
    const nlohmann::json reply = nlohmann::json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr,
                                                       false);
    if (!reply.is_object())
        return TranslationError::invalidResponse();
    const auto translations = reply.find("translations");
    if (translations == reply.end() || !translations->is_array())
        return TranslationError::invalidResponse();
    QList<Item> read;
    for (const nlohmann::json &element : *translations) {
        if (!element.is_object())
            return TranslationError::invalidResponse();
        const auto id = element.find("id");
        const auto text = element.find("text");
        // Skipping is not forgiving: the size check after the loop turns a skipped element into an
        // error.
        if (id == element.end() || text == element.end() || !text->is_string())
            continue;
        const std::optional<std::int64_t> number = wholeNumber(*id);
        if (!number)
            continue;
        read.append(Item{*number, QString::fromStdString(text->get<std::string>())});
    }
    // With three elements, one of them lacking "text", two were read, and the whole reply is
    // refused.
    if (read.size() < qsizetype(translations->size()))
        return TranslationError::invalidResponse();
    return read;
}

std::variant<QStringList, TranslationError> mapStructuredTranslations(const QList<Item> &items, int count)
{
    // Equal counts, ids in range and no duplicates together mean that each slot is filled. For
    // count 3 the ids 2, 0, 1 pass, while 0, 1, 1 fail at the repeated 1.
    if (items.size() != count)
        return TranslationError::countMismatch(count, int(items.size()));
    QStringList byID(count);
    QSet<std::int64_t> seen;
    for (const Item &item : items) {
        if (item.id < 0 || item.id >= count || seen.contains(item.id))
            return TranslationError::invalidResponse();
        seen.insert(item.id);
        // Placed by id, so the order of the objects in the reply does not matter.
        byID[qsizetype(item.id)] = item.text;
    }
    return byID;
}

// Reads {"error": {"message": "quota"}} as "quota". Any other shape, such as {"error": "quota"},
// gives no value instead of an exception.
std::optional<QString> providerErrorMessage(const nlohmann::json &body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto error = body.find("error");
    if (error == body.end() || !error->is_object())
        return std::nullopt;
    const auto message = error->find("message");
    if (message == error->end() || !message->is_string())
        return std::nullopt;
    return QString::fromStdString(message->get<std::string>());
}

std::variant<QStringList, TranslationError> translations(const QString &replyText, int count)
{
    auto parsed = items(replyText);
    if (const auto *error = std::get_if<TranslationError>(&parsed))
        return *error;
    return mapStructuredTranslations(std::get<QList<Item>>(parsed), count);
}

} // namespace LLMStructuredResult

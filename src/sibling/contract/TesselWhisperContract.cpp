/*
 * Converts the job records to JSON and back. Incoming bytes are parsed into a JSON value, from
 * which a Reader takes typed fields while remembering whether any of them failed; a record is
 * handed out only if the reader is still good after its last field. Lists of records use the
 * fromJson of their element, so one bad word timing fails its segment and with it the whole
 * result. Outgoing requests are built key by key, without the Reader.
 */
#include "sibling/contract/TesselWhisperContract.h"

#include "services/Localization.h"

#include <QHashFunctions>

namespace TesselWhisperContract {

namespace {

using json = nlohmann::json;

// The value must already be known to be a string, since get throws on any other type.
QString qText(const json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

// Reads one object strictly: the first missing required key or mistyped
// key spoils the whole record.
class Reader {
public:
    // A value that is not an object starts out failed, so each later read returns nothing and the
    // caller needs a single ok() check at the end.
    explicit Reader(const json &object) : object_(object), ok_(object.is_object()) {}

    bool ok() const { return ok_; }

    // An empty return can mean an absent optional key or a failure, and only ok() tells the two
    // apart. Null counts as absent. A key that is present with the wrong type fails the record
    // even when it is optional: a language of null leaves the field empty, while a language of 5
    // spoils the record. After the first failure nothing more is read.
    template<typename T, typename Convert>
    std::optional<T> field(const char *key, bool required, Convert convert)
    {
        if (!ok_)
            return std::nullopt;
        const auto found = object_.find(key);
        if (found == object_.end() || found->is_null()) {
            if (required)
                ok_ = false;
            return std::nullopt;
        }
        std::optional<T> value = convert(*found);
        if (!value)
            ok_ = false;
        return value;
    }

    std::optional<QString> text(const char *key, bool required = false)
    {
        return field<QString>(key, required, [](const json &v) -> std::optional<QString> {
            return v.is_string() ? std::optional(qText(v)) : std::nullopt;
        });
    }
    // Whole numbers are accepted as well, so 3 reads as 3.0.
    std::optional<double> number(const char *key, bool required = false)
    {
        return field<double>(key, required, [](const json &v) -> std::optional<double> {
            return v.is_number() ? std::optional(v.get<double>()) : std::nullopt;
        });
    }
    // Stricter than number(): 1 passes, but 1.0 is parsed as a floating-point value and fails the
    // record.
    std::optional<int> integer(const char *key, bool required = false)
    {
        return field<int>(key, required, [](const json &v) -> std::optional<int> {
            return v.is_number_integer() ? std::optional(v.get<int>()) : std::nullopt;
        });
    }
    std::optional<bool> flag(const char *key, bool required = false)
    {
        return field<bool>(key, required, [](const json &v) -> std::optional<bool> {
            return v.is_boolean() ? std::optional(v.get<bool>()) : std::nullopt;
        });
    }
    // All or nothing: one refused element makes the conversion fail, and field() then marks the
    // record as failed. An empty array is a present list with no items, not an absent one.
    template<typename T, typename Item>
    std::optional<QList<T>> list(const char *key, Item item, bool required = false)
    {
        return field<QList<T>>(key, required, [&item](const json &v) -> std::optional<QList<T>> {
            if (!v.is_array())
                return std::nullopt;
            QList<T> items;
            for (const json &element : v) {
                std::optional<T> converted = item(element);
                if (!converted)
                    return std::nullopt;
                items << *converted;
            }
            return items;
        });
    }
    std::optional<QStringList> texts(const char *key)
    {
        auto items = list<QString>(key, [](const json &v) -> std::optional<QString> {
            return v.is_string() ? std::optional(qText(v)) : std::nullopt;
        });
        return items ? std::optional<QStringList>(*items) : std::nullopt;
    }

private:
    // Only a reference, so the JSON value has to outlive the reader.
    const json &object_;
    bool ok_;
};

std::optional<json> parse(const QByteArray &bytes)
{
    // The last argument turns exceptions off, so broken text comes back as a discarded value
    // instead of a throw.
    json value = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<WordTiming> WordTiming::fromJson(const json &value)
{
    Reader reader(value);
    const auto start = reader.number("start", true);
    const auto end = reader.number("end", true);
    const auto text = reader.text("text", true);
    // All three fields are required, so a reader that is still good means each of them holds a
    // value and may be dereferenced.
    if (!reader.ok())
        return std::nullopt;
    return WordTiming{*start, *end, *text};
}

std::optional<Segment> Segment::fromJson(const json &value)
{
    Reader reader(value);
    Segment segment;
    const auto start = reader.number("start", true);
    const auto end = reader.number("end", true);
    const auto text = reader.text("text", true);
    // Absence is a legal state for the optional fields, so they go straight into the segment. The
    // required ones wait in locals until ok() is known.
    segment.language = reader.text("language");
    segment.speaker = reader.text("speaker");
    segment.words = reader.list<WordTiming>("words", &WordTiming::fromJson);
    if (!reader.ok())
        return std::nullopt;
    segment.start = *start;
    segment.end = *end;
    segment.text = *text;
    return segment;
}

std::optional<TranscribeModel> TranscribeModel::fromJson(const json &value)
{
    Reader reader(value);
    const auto engine = reader.text("engine", true);
    const auto model = reader.text("model", true);
    const auto ready = reader.flag("ready", true);
    const auto available = reader.flag("available", true);
    if (!reader.ok())
        return std::nullopt;
    return TranscribeModel{*engine, *model, *ready, *available};
}

// Covers the same four fields as operator==, so equal models have equal hashes, as a hash
// container needs.
size_t qHash(const TranscribeModel &model, size_t seed)
{
    return qHashMulti(seed, model.engine, model.model, model.ready, model.available);
}

QByteArray Request::encode() const
{
    // The library keeps object keys sorted by name, so the order of the calls below does not show
    // in the output.
    json object = json::object();
    const auto put = [&object](const char *key, const auto &value) { object[key] = value; };
    const auto putText = [&object](const char *key, const std::optional<QString> &value) {
        if (value)
            object[key] = value->toStdString();
    };
    put("contractVersion", contractVersion);
    put("jobID", jobID.toStdString());
    put("kind", kind.toStdString());
    putText("audioPath", audioPath);
    if (audioDurationSeconds)
        put("audioDurationSeconds", *audioDurationSeconds);
    putText("languageHint", languageHint);
    if (wantWordTimestamps)
        put("wantWordTimestamps", *wantWordTimestamps);
    putText("engine", engine);
    putText("model", model);
    // An empty list is still written, as an empty array. Only a list without a value is left out.
    if (texts) {
        json list = json::array();
        for (const QString &text : *texts)
            list.push_back(text.toStdString());
        put("texts", list);
    }
    putText("targetLanguage", targetLanguage);
    putText("translationEngine", translationEngine);
    put("clientBundleID", clientBundleID.toStdString());
    put("clientVersion", clientVersion.toStdString());
    return QByteArray::fromStdString(object.dump());
}

// Checks types only. The version, the job ID and the range of the fraction are handed on as the
// sibling wrote them.
std::optional<Progress> Progress::decode(const QByteArray &bytes)
{
    const auto value = parse(bytes);
    if (!value)
        return std::nullopt;
    Reader reader(*value);
    Progress progress;
    const auto contractVersion = reader.integer("contractVersion", true);
    const auto jobID = reader.text("jobID", true);
    const auto phase = reader.text("phase", true);
    const auto fraction = reader.number("fraction", true);
    progress.message = reader.text("message");
    const auto updatedAt = reader.number("updatedAt", true);
    if (!reader.ok())
        return std::nullopt;
    progress.contractVersion = *contractVersion;
    progress.jobID = *jobID;
    progress.phase = *phase;
    progress.fraction = *fraction;
    progress.updatedAt = *updatedAt;
    return progress;
}

// Only the version, the job ID and the status are required, because answers to different kinds of
// job share this record and each fills its own part. The status text itself is not checked here.
std::optional<Result> Result::fromJson(const json &value)
{
    Reader reader(value);
    Result result;
    const auto contractVersion = reader.integer("contractVersion", true);
    const auto jobID = reader.text("jobID", true);
    const auto status = reader.text("status", true);
    result.segments = reader.list<Segment>("segments", &Segment::fromJson);
    result.language = reader.text("language");
    // The outer optional says whether an entry is legal, the inner one whether it holds a text. A
    // string followed by null gives two entries, the second without text, so positions still match
    // the request; a string followed by 5 fails the whole result.
    result.translations = reader.list<std::optional<QString>>(
        "translations", [](const json &v) -> std::optional<std::optional<QString>> {
            // The typed empty value matters: a plain nullopt would empty the outer optional and
            // refuse the entry.
            if (v.is_null())
                return std::optional<QString>();
            if (!v.is_string())
                return std::nullopt;
            return std::optional<QString>(qText(v));
        });
    result.targetLanguage = reader.text("targetLanguage");
    result.errorCode = reader.text("errorCode");
    result.errorMessage = reader.text("errorMessage");
    result.supportedContractVersions = reader.list<int>("supportedContractVersions", [](const json &v) {
        return v.is_number_integer() ? std::optional(v.get<int>()) : std::nullopt;
    });
    result.appVersion = reader.text("appVersion");
    result.engine = reader.text("engine");
    result.model = reader.text("model");
    result.timestampsAllowed = reader.flag("timestampsAllowed");
    result.supportsWordTimestamps = reader.flag("supportsWordTimestamps");
    result.modelReady = reader.flag("modelReady");
    result.supportsTranslateJob = reader.flag("supportsTranslateJob");
    result.translationEngines = reader.texts("translationEngines");
    result.hymt2Ready = reader.flag("hymt2Ready");
    result.hymt2Languages = reader.texts("hymt2Languages");
    result.supportsJobOverrides = reader.flag("supportsJobOverrides");
    result.transcribeModels = reader.list<TranscribeModel>("transcribeModels", &TranscribeModel::fromJson);
    result.recognitionLanguages = reader.texts("recognitionLanguages");
    result.senseVoiceLanguages = reader.texts("senseVoiceLanguages");
    if (!reader.ok())
        return std::nullopt;
    result.contractVersion = *contractVersion;
    result.jobID = *jobID;
    result.status = *status;
    return result;
}

// Broken JSON and whole JSON that is not a record both give nothing. mayBeUnfinished separates a
// text that was cut off from the other cases.
std::optional<Result> Result::decode(const QByteArray &bytes)
{
    const auto value = parse(bytes);
    return value ? fromJson(*value) : std::nullopt;
}

// Parses once more with exceptions on, because the position of the error is carried by the
// exception. For 10 bytes cut off in mid-value the error is at byte 11, past the end, so more may
// come; a wrong character at byte 4 lies inside the text and cannot be mended by waiting. Empty
// input counts as unfinished.
bool mayBeUnfinished(const QByteArray &bytes)
{
    try {
        (void)json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error &error) {
        // The parser reports the position just past the last byte when it
        // ran out of input.
        return error.byte > std::size_t(bytes.size());
    }
    // Nothing was thrown, so the value is already closed and further bytes would not turn it into
    // a record.
    return false;
}

LocalizedMessage Result::failureMessage() const
{
    if (errorCode) {
        // The sibling's own message is not shown for these: ours tell the
        // user what to do.
        if (*errorCode == u"unsupportedContractVersion")
            return localizedMessage("TesselWhisper 版本与本 App 不兼容");
        if (*errorCode == u"audioUnreadable")
            return localizedMessage("TesselWhisper 无法读取音频");
        if (*errorCode == u"modelUnavailable")
            return localizedMessage("所选模型还没下载，请先在 TesselWhisper 的「模型管理」里下载后重试");
        if (*errorCode == u"busy")
            return localizedMessage("TesselWhisper 正忙（可能用户正在手动转录），请稍后重试");
    }
    // Reached without a code or with one not listed above. The sibling's own words are then the
    // best there is, with a general text when it sent none.
    return errorMessage ? verbatimMessage(*errorMessage) : localizedMessage("生成失败");
}

} // namespace TesselWhisperContract

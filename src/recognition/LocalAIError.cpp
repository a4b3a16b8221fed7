/*
 * Builds the recognition errors and turns them into messages. The factories start from of() and
 * fill in only the field their kind uses, the model or the text; description() then reads that
 * same field, so an error made through of() alone suits the kinds with fixed messages.
 */
#include "recognition/LocalAIError.h"

LocalAIError LocalAIError::of(Kind kind)
{
    LocalAIError error;
    error.kind = kind;
    return error;
}

LocalAIError LocalAIError::modelMissing(LocalModelID id)
{
    LocalAIError error = of(Kind::modelMissing);
    error.model = id;
    return error;
}

LocalAIError LocalAIError::modelUnavailable(const LocalizedMessage &message)
{
    LocalAIError error = of(Kind::modelUnavailable);
    error.text = message;
    return error;
}

LocalAIError LocalAIError::audio(const LocalizedMessage &detail)
{
    LocalAIError error = of(Kind::audio);
    error.text = detail;
    return error;
}

LocalAIError LocalAIError::engine(const LocalizedMessage &message)
{
    LocalAIError error = of(Kind::engine);
    error.text = message;
    return error;
}

LocalizedMessage LocalAIError::description() const
{
    switch (kind) {
    case Kind::modelMissing:
        return localizedMessageFormat("「%1$@」还没下载", {LocalModels::displayNameMessage(model)});
    case Kind::modelUnavailable:
    case Kind::engine:
        // Shown as given, whereas audio puts its detail inside a sentence of its own.
        return text;
    case Kind::audio:
        return localizedMessageFormat("音频抽取失败：%1$@", {text});
    case Kind::busy:
        return localizedMessage("正在转写或翻译，等它结束后再试");
    case Kind::noAudio:
        return localizedMessage("这个文件里没有可识别的音轨");
    case Kind::noSpeech:
        // Leaves the switch for the final return, which also gives a value outside the enum a
        // message.
        break;
    }
    return localizedMessage("没有识别到有效语音，请确认视频里有清晰的人声");
}

#pragma once

// Whether a character is one that everyday text in a CJK writing uses all
// the time. A legacy double-byte charset maps nearly any pair of high bytes
// to some character, so a text in another encoding decoded as GB18030 or
// Big5 still "decodes"; what it does not do is come out as the characters
// people write most. The sets are small on purpose: a few hundred Han
// characters cover most of any Chinese text, the kana most of Japanese, a
// couple of hundred syllables most of Korean.
namespace CommonCJKCharacters {

enum class Writing { simplifiedChinese, traditionalChinese, japanese, korean };

// Ideographic and full-width punctuation counts for every writing.
bool isCommon(char32_t codePoint, Writing writing);

} // namespace CommonCJKCharacters

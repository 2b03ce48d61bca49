// The language of the engine's own texts: Japanese when the user's language is Japanese
// (LC_ALL, then LC_MESSAGES, then LANG names ja_*), English otherwise, as the original speaks
// the language of the system it runs on. Decided once, at the first message.
#pragma once

namespace vbs {

bool japaneseMessages();

} // namespace vbs

// What every ldkit command shares: the user's words, the output, and the exit status it
// ends with.
#pragma once

#include "front/words.h"
#include "kit/kit_output.h"
#include "platform/platform.h"

namespace ldporter::kit {

// For scripts and mod managers.
enum class ExitStatus {
  kAllWell = 0,
  kFoundProblems = 1,  // the command ran and found something wrong
  kCannotRun = 2,      // a usage error, or a file that cannot be read or written
};

// What an outcome of a command means to scripts: its name in the JSON document and the
// exit status it gives. Each outcome has one, and one wording beside it.
struct OutcomeRow {
  const char* Key;
  ExitStatus Status;
};

struct KitContext {
  Words Say;
  KitOutput Out;
  ExitStatus Status = ExitStatus::kAllWell;

  // A status only ever gets worse.
  void Worsen(ExitStatus status) {
    if (static_cast<int>(status) > static_cast<int>(Status)) Status = status;
  }
};

// The user's language, as the system tells it.
inline Language UsersLanguage() { return platform::UserLanguageIsChinese() ? Language::kChinese : Language::kEnglish; }

// A fresh context in the user's language.
inline KitContext UsersContext() { return {Words(UsersLanguage()), {}}; }

}  // namespace ldporter::kit

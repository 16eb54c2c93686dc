#include "velmora/shell/messages_language.h"

#include <gtest/gtest.h>

namespace velmora_lib {
namespace {

TEST(MessagesLanguage, FollowsTheInterfaceLanguageInEverySession) {
  using S = MessagesSession;
  const std::nullopt_t unset = std::nullopt;
  struct Case {
    const char* ui;
    S session;
    const char* language;
    std::optional<std::string> lc_messages;
  } cases[] = {
      // No locale at all (a bare container, a service): LANGUAGE alone would be ignored.
      {"tr", S{unset, unset, unset, unset}, "tr", "C.UTF-8"},
      {"tr", S{unset, unset, unset, "C"}, "tr", "C.UTF-8"},
      {"tr", S{unset, unset, "POSIX", "de_DE.UTF-8"}, "tr", "C.UTF-8"},
      {"tr", S{unset, unset, "", ""}, "tr", "C.UTF-8"},
      {"tr", S{unset, unset, unset, "C.UTF-8"}, "tr", unset},
      // A session in another language.
      {"tr", S{unset, unset, unset, "en_US.UTF-8"}, "tr", unset},
      {"en", S{unset, unset, unset, "tr_TR.UTF-8"}, "en", unset},
      {"en", S{"de:en", unset, unset, "de_DE.UTF-8"}, "en", unset},
      // The session's own variant of the chosen language is kept.
      {"en", S{unset, unset, unset, "en_GB.UTF-8"}, "en_GB:en", unset},
      {"en", S{"en_AU:en_GB", unset, unset, "de_DE.UTF-8"}, "en_AU:en", unset},
      {"tr", S{unset, unset, "tr_TR.UTF-8", "de_DE.UTF-8"}, "tr_TR:tr", unset},
      {"tr", S{unset, unset, unset, "tr"}, "tr", unset},
      {"en", S{unset, unset, unset, "en_US.UTF-8@euro"}, "en_US@euro:en", unset},
      // An empty LANGUAGE counts as unset.
      {"tr", S{"", unset, unset, "tr_TR.UTF-8"}, "tr_TR:tr", unset},
      // LC_ALL rules over LC_MESSAGES and LANG, even as C.
      {"en", S{unset, "en_GB.UTF-8", "tr_TR.UTF-8", unset}, "en_GB:en", unset},
      {"tr", S{unset, "C", unset, unset}, "tr", unset},
      // Anything but Turkish is English, as in the page.
      {"de", S{unset, unset, unset, "tr_TR.UTF-8"}, "en", unset},
      {"", S{unset, unset, unset, "en_US.UTF-8"}, "en_US:en", unset},
  };
  for (const auto& c : cases) {
    MessagesVariables v = messages_variables(c.ui, c.session);
    SCOPED_TRACE(std::string(c.ui) + " in " + c.session.lang.value_or("(no LANG)"));
    EXPECT_EQ(v.language, c.language);
    EXPECT_EQ(v.lc_messages, c.lc_messages);
  }
}

}  // namespace
}  // namespace velmora_lib

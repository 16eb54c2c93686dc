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

TEST(MessagesLanguage, SpellingLanguages) {
  using S = MessagesSession;
  using Names = std::vector<std::string>;
  const std::nullopt_t unset = std::nullopt;
  const struct Case {
    const char* ui;
    S session;
    Names want;
  } cases[] = {
      {"tr", S{unset, unset, unset, "en_US.UTF-8"}, {"en_US", "tr"}},
      {"tr", S{unset, unset, unset, "tr_TR.UTF-8"}, {"tr_TR", "tr"}},
      {"en", S{unset, unset, unset, "de_DE.UTF-8@euro"}, {"de_DE", "en"}},
      // No locale, or C, names no language: the interface's alone.
      {"tr", S{unset, unset, unset, unset}, {"tr"}},
      {"en", S{unset, unset, unset, "C.UTF-8"}, {"en"}},
      {"tr", S{"", unset, "POSIX", unset}, {"tr"}},
      // LANGUAGE's entries follow the messages locale, each once.
      {"en", S{"en_GB:de:en", unset, unset, "en_GB.UTF-8"}, {"en_GB", "de", "en"}},
      {"tr", S{"fr::tr", "de_AT.UTF-8", "en_US.UTF-8", unset}, {"de_AT", "fr", "tr"}},
      // Anything but Turkish is English, as in the page.
      {"xx", S{unset, unset, unset, "tr_TR.UTF-8"}, {"tr_TR", "en"}},
  };
  for (const auto& c : cases) EXPECT_EQ(spelling_languages(c.ui, c.session), c.want) << c.ui;
}

}  // namespace
}  // namespace velmora_lib

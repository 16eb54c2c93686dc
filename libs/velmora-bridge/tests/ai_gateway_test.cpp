#include "velmora/bridge/ai_gateway.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "stub_gateway.h"

namespace velmora_core::suite_bridge {
namespace {

using testing::CannedAnswer;
using testing::StubGateway;
using testing::chat_reply;

constexpr const char* kVerbrel =
    "You are Verbrel Assistant inside Velmora. Respond clearly and concisely in the user's language.";
constexpr const char* kNotRunning =
    "Suite bridge unavailable: Ornivel (127.0.0.1:11439) çalışmıyor. Yerel AI kullanmak için Ornivel "
    "uygulamasını başlatın ve Suite Ağ Geçidini açın.";
constexpr const char* kRefused =
    "AI service error: Güvenlik ilkesi gereği yerel AI ağ geçidi yalnızca localhost (127.0.0.1) adresine "
    "bağlanır.";

AiAssistRequest question(std::string prompt = "Merhaba") {
  AiAssistRequest request;
  request.task = "writer";
  request.prompt = std::move(prompt);
  request.language = "tr";
  return request;
}

// ---- model query ----

TEST(OrnivelModels, CollectsStringIdsOfObjectsInOrder) {
  StubGateway gateway;
  gateway.answer_models(R"({"object":"list","data":[{"id":"qwen"},{"id":7},"loose",{"name":"x"},{"id":"llama3.2"}]})");
  OrnivelModels listing = probe_ornivel_models(gateway.url());
  EXPECT_TRUE(listing.reachable);
  EXPECT_EQ(listing.models, (std::vector<std::string>{"qwen", "llama3.2"}));
  ASSERT_EQ(gateway.seen().size(), 1u);
  EXPECT_EQ(gateway.seen()[0].method, "GET");
  EXPECT_EQ(gateway.seen()[0].path, "/v1/models");
}

TEST(OrnivelModels, AnswersThatAreNoListStillCountAsReachable) {
  for (const char* body : {"not json", R"({"data":{"id":"x"}})", R"({"models":[]})", R"([{"id":"x"}])", ""}) {
    StubGateway gateway;
    gateway.answer_models(body);
    OrnivelModels listing = probe_ornivel_models(gateway.url());
    EXPECT_TRUE(listing.reachable) << body;
    EXPECT_TRUE(listing.models.empty()) << body;
  }
}

TEST(OrnivelModels, ErrorStatusesAndSilenceCountAsUnreachable) {
  for (int status : {400, 404, 500, 503, 599}) {
    StubGateway gateway;
    gateway.answer("/v1/models", {status, R"({"data":[{"id":"x"}]})"});
    OrnivelModels listing = probe_ornivel_models(gateway.url());
    EXPECT_FALSE(listing.reachable) << status;
    EXPECT_TRUE(listing.models.empty()) << status;
  }
  EXPECT_FALSE(probe_ornivel_models("http://127.0.0.1:" + std::to_string(testing::closed_port())).reachable);
}

TEST(OrnivelModels, GivesUpAfterItsTimeOut) {
  StubGateway gateway;
  gateway.answer("/v1/models", {200, R"({"data":[{"id":"x"}]})", std::chrono::milliseconds(5000)});
  auto start = std::chrono::steady_clock::now();
  OrnivelModels listing = probe_ornivel_models(gateway.url());
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(listing.reachable);
  EXPECT_GE(waited, std::chrono::milliseconds(850));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
}

TEST(OrnivelModels, FollowsNoRedirect) {
  StubGateway gateway;
  gateway.answer("/v1/models", {302, "", std::chrono::milliseconds(0), "/elsewhere"});
  gateway.answer("/elsewhere", {200, R"({"data":[{"id":"moved"}]})"});
  OrnivelModels listing = probe_ornivel_models(gateway.url());
  EXPECT_TRUE(listing.reachable);
  EXPECT_TRUE(listing.models.empty());
  ASSERT_EQ(gateway.seen().size(), 1u);
}

TEST(OrnivelModels, IgnoresProxySettingsOfTheEnvironment) {
  StubGateway gateway;
  gateway.answer_models(R"({"data":[{"id":"direct"}]})");
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "ALL_PROXY"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* old = ::getenv(name);
    saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, ("http://127.0.0.1:" + std::to_string(testing::closed_port())).c_str(), 1);
  }
  ::unsetenv("no_proxy");
  OrnivelModels listing = probe_ornivel_models(gateway.url());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1); else ::unsetenv(names[i]);
  }
  EXPECT_EQ(listing.models, std::vector<std::string>{"direct"});
}

// ---- the pieces of a chat request ----

TEST(ChatRequest, PersonaFollowsTheTaskExactly) {
  EXPECT_EQ(system_prompt_for_task("slides"),
            "You are Diapreo Outline Assistant. Produce concise slide titles and 3-4 bullet points per slide "
            "separated by '---'.");
  EXPECT_EQ(system_prompt_for_task("formula"),
            "You are Cifrano Formula Assistant. Return ONLY a single valid Excel formula starting with '=' "
            "matching the user's request, followed by a one-line explanation.");
  for (const char* task : {"writer", "Slides", "FORMULA", "", "slides "}) EXPECT_EQ(system_prompt_for_task(task), kVerbrel) << task;
}

TEST(ChatRequest, ContextGoesBeforeThePromptUnlessBlank) {
  AiAssistRequest request = question("Özetle");
  for (const char* blank : {"", "   ", "\n\t ", "\xC2\xA0"}) {
    request.context = blank;
    EXPECT_EQ(user_text(request), "Özetle");
  }
  request.context = "  Başlık\n  satır ";
  EXPECT_EQ(user_text(request), "Context:\n  Başlık\n  satır \n\nRequest:\nÖzetle");
}

TEST(ChatRequest, BodyIsCompactWithMembersInAscendingOrder) {
  EXPECT_EQ(chat_request_body("sys \"q\"", "line\nnext", "qwen"),
            R"({"messages":[{"content":"sys \"q\"","role":"system"},{"content":"line\nnext","role":"user"}],)"
            R"("model":"qwen","stream":false,"temperature":0.3})");
}

// ---- call_local_ai ----

class CallLocalAi : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway.answer_models(R"({"data":[{"id":"first"},{"id":"second"}]})");
    gateway.answer_chat(chat_reply(R"("  \n =TOPLA(A1:A3)\nSums the range. \n ")"));
  }
  CoreResult<AiAssistResponse> ask(const AiAssistRequest& request, const std::string& settings_model = "auto",
                                   GatewayTimeouts timeouts = {}) {
    return call_local_ai(request, gateway.url(), settings_model, timeouts);
  }
  std::vector<testing::SeenRequest> chats() const {
    std::vector<testing::SeenRequest> out;
    for (auto& seen : gateway.seen())
      if (seen.path == "/v1/chat/completions") out.push_back(seen);
    return out;
  }
  StubGateway gateway;
};

TEST_F(CallLocalAi, SendsOneChatAndReturnsTheTrimmedAnswer) {
  AiAssistRequest request = question("Topla");
  request.task = "formula";
  request.context = "Sheet1 A1:A3";
  auto result = ask(request);
  ASSERT_TRUE(result.ok()) << result.error().message();
  EXPECT_EQ(result.value().content, "=TOPLA(A1:A3)\nSums the range.");
  EXPECT_EQ(result.value().model, "first");
  EXPECT_EQ(result.value().provider, "Ornivel Local Gateway");
  EXPECT_LT(result.value().elapsed_ms, 5000u);

  auto seen = gateway.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, "/v1/models");
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].path, "/v1/chat/completions");
  EXPECT_EQ(seen[1].content_type, "application/json; charset=utf-8");
  EXPECT_EQ(seen[1].body, chat_request_body(system_prompt_for_task("formula"),
                                            "Context:\nSheet1 A1:A3\n\nRequest:\nTopla", "first"));
}

TEST_F(CallLocalAi, ChoosesTheModel) {
  struct Case {
    std::optional<std::string> override_model;
    std::string settings_model;
    const char* listed;
    const char* sent;
  } cases[] = {
      {"mistral", "phi", R"({"data":[{"id":"first"}]})", "mistral"},
      {"auto", "phi", R"({"data":[{"id":"first"}]})", "phi"},
      {"", "phi", R"({"data":[{"id":"first"}]})", "phi"},
      {std::nullopt, "phi", R"({"data":[{"id":"first"}]})", "phi"},
      {"Auto", "phi", R"({"data":[{"id":"first"}]})", "Auto"},
      {std::nullopt, "auto", R"({"data":[{"id":"first"},{"id":"second"}]})", "first"},
      {std::nullopt, "", R"({"data":[{"id":"first"}]})", "first"},
      {std::nullopt, "auto", R"({"data":[]})", "llama3.2"},
      {"auto", "auto", "not json", "llama3.2"},
      {" phi ", "auto", R"({"data":[]})", " phi "},
  };
  for (const Case& c : cases) {
    StubGateway own;
    own.answer_models(c.listed);
    own.answer_chat(chat_reply(R"("ok")"));
    AiAssistRequest request = question();
    request.model_override = c.override_model;
    auto result = call_local_ai(request, own.url(), c.settings_model);
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(result.value().model, c.sent);
    auto seen = own.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].body.find(std::string("\"model\":\"") + c.sent + "\""), std::string::npos) << seen[1].body;
  }
}

TEST_F(CallLocalAi, LanguageDoesNotChangeTheRequest) {
  AiAssistRequest request = question();
  ASSERT_TRUE(ask(request).ok());
  request.language = "en";
  ASSERT_TRUE(ask(request).ok());
  auto sent = chats();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, sent[1].body);
}

TEST_F(CallLocalAi, OverrideWinsUnlessBlankAndLosesTrailingSlashes) {
  StubGateway other;
  other.answer_models(R"({"data":[{"id":"other"}]})");
  other.answer_chat(chat_reply(R"("from other")"));
  AiAssistRequest request = question();
  request.endpoint_override = other.url() + "//";
  auto result = call_local_ai(request, gateway.url() + "/", "auto");
  ASSERT_TRUE(result.ok()) << result.error().message();
  EXPECT_EQ(result.value().content, "from other");
  auto seen = other.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, "/v1/models");
  EXPECT_EQ(seen[1].path, "/v1/chat/completions");
  EXPECT_TRUE(gateway.seen().empty());

  for (std::optional<std::string> blank : {std::optional<std::string>(), std::optional<std::string>(""),
                                           std::optional<std::string>("   ")}) {
    request.endpoint_override = blank;
    auto fallback = call_local_ai(request, gateway.url() + "///", "auto");
    ASSERT_TRUE(fallback.ok()) << fallback.error().message();
    EXPECT_EQ(fallback.value().model, "first");
  }
}

TEST_F(CallLocalAi, RefusesAddressesOffTheLoopbackBeforeSendingAnything) {
  const std::string port = std::to_string(gateway.port());
  for (std::string base : {std::string(""), std::string("http://127.0.0.1.evil.example"),
                           std::string("http://localhost@example.org"), "HTTP://127.0.0.1:" + port,
                           " http://127.0.0.1:" + port, "http://localhost@127.0.0.1:" + port,
                           "http://127.0.0.1:" + port + "@127.0.0.1:" + port, std::string("http://10.0.0.1:11439"),
                           std::string("ftp://127.0.0.1:") + port}) {
    auto from_settings = call_local_ai(question(), base, "auto");
    ASSERT_FALSE(from_settings.ok()) << base;
    EXPECT_EQ(from_settings.error().message(), kRefused) << base;
    if (base.empty()) continue;
    AiAssistRequest request = question();
    request.endpoint_override = base;
    auto from_override = call_local_ai(request, gateway.url(), "auto");
    ASSERT_FALSE(from_override.ok()) << base;
    EXPECT_EQ(from_override.error().message(), kRefused) << base;
  }
  EXPECT_TRUE(gateway.seen().empty());
}

TEST_F(CallLocalAi, GatewayThatDoesNotAnswerIsNotRunning) {
  std::string closed = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  for (const std::string& base : {closed, std::string("http://localhost:") + std::to_string(testing::closed_port()),
                                  "https://localhost:" + std::to_string(gateway.port())}) {
    auto result = call_local_ai(question(), base, "auto");
    ASSERT_FALSE(result.ok()) << base;
    EXPECT_EQ(result.error().kind(), CoreError::Kind::SuiteBridge);
    EXPECT_EQ(result.error().message(), kNotRunning) << base;
  }
  gateway.answer("/v1/models", {404, ""});
  auto result = ask(question());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), kNotRunning);
  EXPECT_TRUE(chats().empty());
}

TEST_F(CallLocalAi, FailedChatCarriesTheClientsDescription) {
  for (int status : {400, 422, 500, 599}) {
    gateway.answer("/v1/chat/completions", {status, R"({"error":"x"})"});
    auto result = ask(question());
    ASSERT_FALSE(result.ok()) << status;
    EXPECT_EQ(result.error().kind(), CoreError::Kind::Ai);
    EXPECT_EQ(result.error().message().rfind("AI service error: Ornivel isteği başarısız: ", 0), 0u)
        << result.error().message();
    EXPECT_NE(result.error().message().find(std::to_string(status)), std::string::npos) << result.error().message();
  }
}

TEST_F(CallLocalAi, ChatTimeOutIsAFailedRequest) {
  gateway.answer("/v1/chat/completions", {200, chat_reply(R"("late")"), std::chrono::milliseconds(5000)});
  auto start = std::chrono::steady_clock::now();
  auto result = ask(question(), "auto", {std::chrono::milliseconds(900), std::chrono::milliseconds(300)});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message().rfind("AI service error: Ornivel isteği başarısız: ", 0), 0u)
      << result.error().message();
}

TEST_F(CallLocalAi, AnswersWithoutJsonOrWithoutContent) {
  gateway.answer_chat("<html>busy</html>");
  auto broken = ask(question());
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().message().rfind("AI service error: Geçersiz AI yanıtı: ", 0), 0u) << broken.error().message();

  for (const char* body : {R"({"choices":[]})", R"({"choices":[{"message":{"content":null}}]})", R"({})", "[]",
                           R"({"choices":[{"message":{"content":"  \n "}}]})", "42"}) {
    gateway.answer_chat(body);
    auto empty = ask(question());
    ASSERT_TRUE(empty.ok()) << body << ": " << empty.error().message();
    EXPECT_EQ(empty.value().content, "") << body;
  }
  // An object keyed "0" is found by the pointer too.
  gateway.answer_chat(R"({"choices":{"0":{"message":{"content":" keyed "}}}})");
  auto keyed = ask(question());
  ASSERT_TRUE(keyed.ok());
  EXPECT_EQ(keyed.value().content, "keyed");
}

}  // namespace
}  // namespace velmora_core::suite_bridge
